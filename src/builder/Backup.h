#pragma once
// The old page kept as the backup (the page's path with ".BAK").

#include <string>

#include "util/TempFiles.h"

namespace glenvor {

std::string BackupPath(const std::string& path);

// The old page kept as the backup. Before the new page takes its place, the
// old one is linked under a temporary name beside it; that link is renamed
// over the backup only once the new page is in. So a page stands at the
// path at every moment, and a build that fails leaves the page and the
// older backup as they were. Where the file system has no hard links, the
// old page is moved to the backup instead, and moved back should the new
// page fail.
class OldPage {
 public:
  explicit OldPage(const std::string& path);
  ~OldPage();
  OldPage(const OldPage&) = delete;
  OldPage& operator=(const OldPage&) = delete;
  // The new page is in: the backup takes the old page. False when it could
  // not be made.
  bool Keep();

 private:
  enum class State { NoPage, Linked, Moved, Failed };

  std::string path_;
  std::string backup_;
  std::string aside_;
  TempRegistration registration_;
  State state_ = State::NoPage;
  bool kept_ = false;
};

}  // namespace glenvor
