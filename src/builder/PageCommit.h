#pragma once
// A finished page put in place of the old one, which becomes its backup.

#include <chrono>
#include <functional>
#include <string>

#include "util/AtomicFile.h"
#include "util/TempFiles.h"

namespace glenvor {

// The page's path with the extension ".BAK".
std::string BackupPath(const std::string& path);

// Throws FileError "Cannot create file <path> (its backup <backup> is a
// link of another user in a shared folder)" when the backup is a link that
// MayFollowLink refuses.
void RefuseForeignBackup(const std::string& path);

// How long a build waits for other programs that write in the page's folder
// before it gives up.
inline constexpr std::chrono::seconds kFolderWait{30};

// The old page set aside before the new one takes its place, so that its
// text outlives the new page whatever happens: a hard link under a
// temporary name beside it, or, where the file system has no hard links, a
// copy. Only when not even a copy can be made is the old page itself moved
// to a name of its own, leaving no page for a moment. Kept, it becomes the
// backup; not kept (the new page failed), everything is put back as it was.
class OldPage {
 public:
  // Throws FileError "Cannot create file <path>" when the old page can be
  // neither linked, copied nor moved: the new page would destroy it.
  explicit OldPage(const std::string& path);
  ~OldPage();
  OldPage(const OldPage&) = delete;
  OldPage& operator=(const OldPage&) = delete;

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

// The note for a backup that could not be made, naming where the old page
// is kept.
std::string BackupTroubleNote(const std::string& path, const std::string& keptAs);

// How a build waits for the folder's lock.
struct FolderWait {
  std::chrono::milliseconds Limit = kFolderWait;
  // Called every few milliseconds while waiting, and at once after a
  // signal: it may throw to give up (nothing has changed then).
  std::function<void()> Tick;
  // Told once, after a second of waiting, what the build waits for.
  std::function<void(const std::string& message)> Waiting;
};

// Puts the finished page in place of `path` and keeps the old one as the
// backup. Builds into one folder take turns here, so a build that ran
// alongside another keeps the other's page as its backup. Throws FileError
// "Cannot create file <path> (...)" when another program holds the folder
// for longer than the wait's limit, and as AtomicFile::Commit does; the
// files are then as they were. Returns "" or the note on a backup that
// could not be made.
std::string CommitPage(AtomicFile& page, const std::string& path, const FolderWait& wait);

}  // namespace glenvor
