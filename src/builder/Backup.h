#pragma once
// The old page kept as the backup (the page's path with ".BAK").

#include <string>

#include "util/TempFiles.h"

namespace glenvor {

std::string BackupPath(const std::string& path);

// Throws FileError "Cannot create file <path> (its backup <backup> is a
// link of another user in a shared folder)" when the backup is a link that
// MayFollowLink refuses.
void RefuseForeignBackup(const std::string& path);

// The old page set aside before the new one takes its place, so that its
// text outlives the new page whatever happens: a hard link under a
// temporary name beside it, or, where the file system has no hard links, a
// copy. Only when not even a copy can be made is the old page itself moved
// to a name of its own, leaving no page for a moment. Kept, it becomes the
// backup; not kept (the new page failed), everything is put back as it was.
class OldPage {
 public:
  // How the name of an old page set aside ends, so that a later build can
  // tell it from an unfinished new page when a kill left either behind.
  static constexpr const char* kAsideEnding = ".old.tmp";

  // Throws FileError "Cannot create file <path>" when the old page can be
  // neither linked, copied nor moved: the new page would destroy it.
  explicit OldPage(const std::string& path);
  ~OldPage();
  OldPage(const OldPage&) = delete;
  OldPage& operator=(const OldPage&) = delete;

  // From here on the name set aside may be the only name of the old page:
  // no signal handler may remove it any more. Call it, under a SignalHold,
  // right before the new page goes in.
  void Unregister() { registration_.Release(); }
  // The new page did not go in: everything is put back as it was.
  void PutBack();
  // The new page is in: the backup takes the old page. False when it could
  // not; the old page's text is then kept under KeptAs().
  bool Keep();
  // Where the old page's text stays when it could not become the backup:
  // the page's name with a numbered suffix (".1", ".2" ...) when one can be
  // given, else the temporary name; "" when there was no old page.
  const std::string& KeptAs() const { return keptAs_; }

 private:
  enum class State { NoPage, Linked, Copied, Moved };

  std::string path_;
  std::string backup_;
  std::string aside_;
  std::string keptAs_;
  TempRegistration registration_;
  State state_ = State::NoPage;
  bool kept_ = false;
};

// What builds killed in the middle of their commit (kill -9, a power cut)
// left of the page at `path`: an old page set aside becomes the backup,
// unless the page still is that file (it is then removed), and an
// unfinished new page is removed. Only files of this user that no running
// build holds are touched; call it with the folder's lock held. Returns
// what was done, a line for each file ("|" between lines), or "".
std::string RecoverLeftovers(const std::string& path);

}  // namespace glenvor
