#include "util/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "util/Files.h"
#include "util/Paths.h"

namespace glenvor {

namespace {

// The name through which an open file without a name of its own is linked
// into a folder.
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Makes a rename in the folder last through a crash; nothing depends on it
// having worked.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Where the file goes: the end of the link chain at `path`, or `path`
// itself when it is no link or a link that names nothing (the link is then
// replaced). None when a link may not be followed.
std::optional<std::string> Target(const std::string& path) {
  std::optional<std::string> target = FollowableTarget(path);
  struct stat st {};
  if (target && *target != path && ::lstat(target->c_str(), &st) != 0) target = path;
  return target;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Temporary kind) : path_(std::move(path)) {
  const std::optional<std::string> followed = Target(path_);
  if (!followed) {
    Fail(kForeignLink);
    return;
  }
  const std::string& target = *followed;
  folder_ = FolderOf(target);
  name_ = ExtractFileName(target);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode))
      Fail(EISDIR);
    else if (!S_ISREG(old.st_mode))
      Fail(kNotRegularFile);
    // The rename would replace, without a word, a file that may not be
    // written.
    else if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      Fail(errno);
    if (!failure_.empty()) return;
  }
  if (kind == Temporary::Anonymous) {
    fd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // It is linked in through /proc at the end, so that must be there.
    if (fd_ >= 0 && ::access(ProcPath(fd_).c_str(), F_OK) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    anonymous_ = fd_ >= 0;
    // Locked as a named one is, for the moment it has a name.
    if (anonymous_) ::flock(fd_, LOCK_EX | LOCK_NB);
  }
  if (fd_ < 0) OpenNamed();
  if (fd_ < 0) return;
  out_.SetDescriptor(fd_);
  // Created with the usual permissions (0666 less the umask), or with those
  // the file it replaces may pass on.
  if (const auto mode = exists ? InheritedMode(old) : std::nullopt;
      mode && ::fchmod(fd_, *mode) != 0)
    Fail(errno);
}

AtomicFile::~AtomicFile() {
  if (!committed_) Abort();
}

void AtomicFile::OpenNamed() {
  try {
    const TemporaryFile file = CreateTemporary(folder_, name_, ".tmp", 0666, registration_);
    temp_ = file.Name;
    fd_ = file.Fd;
    // Held until the file is renamed or removed: a later build that finds
    // the name unlocked knows it was left by a build that died.
    ::flock(fd_, LOCK_EX | LOCK_NB);
  } catch (const FileError& error) {
    Fail(error.Errno());
  }
}

void AtomicFile::Fail(int error) { Fail(std::strerror(error ? error : EIO)); }

void AtomicFile::Fail(const char* reason) {
  if (failure_.empty()) failure_ = reason;
  // Nothing more is written once a step has failed.
  out_.Fail(EIO);
}

void AtomicFile::Check() {
  if (failure_.empty() && out_.Error() != 0) Fail(out_.Error());
  if (!failure_.empty()) Throw();
}

void AtomicFile::Throw() {
  Abort();
  throw FileError::CannotCreate(path_, failure_);
}

void AtomicFile::Finish() {
  if (finished_ || fd_ < 0) return;
  finished_ = true;
  if (const int error = out_.Flush(); error != 0) Fail(error);
  out_.Drop();
  if (failure_.empty() && ::fsync(fd_) != 0) Fail(errno);
}

void AtomicFile::Commit() {
  Finish();
  if (failure_.empty() && anonymous_) {
    // Given a name only now, for the moment until the rename.
    try {
      temp_ = LinkTemporary(ProcPath(fd_), folder_, name_, registration_);
    } catch (const FileError& error) {
      Fail(error.Errno());
    }
  }
  // The link is looked at again: one moved away meanwhile leaves a plain
  // file at `path`, and one planted meanwhile is followed only by the rule.
  // The rename replaces whatever is at the end then, a link included,
  // without following it.
  const std::optional<std::string> followed = Target(path_);
  if (failure_.empty() && !followed) Fail(kForeignLink);
  const std::string target = followed.value_or(path_);
  if (failure_.empty() && ::rename(temp_.c_str(), target.c_str()) != 0) Fail(errno);
  if (!failure_.empty()) Throw();
  committed_ = true;
  registration_.Release();
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  SyncFolder(FolderOf(target));
}

void AtomicFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  registration_.Release();
  out_.Drop();
}

}  // namespace glenvor
