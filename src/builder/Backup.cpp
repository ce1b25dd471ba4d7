#include "builder/Backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "util/Files.h"
#include "util/Paths.h"

namespace glenvor {

namespace {

// Copies the file `from` stands for into a new temporary file beside `name`
// in `folder`, registered in `registration`, synced, with the old file's
// permission bits. Returns its name. Throws FileError "Cannot create file
// <folder><name>" with the errno (nothing is then left behind).
std::string CopyTemporary(const std::string& from, const std::string& folder,
                          const std::string& name, TempRegistration& registration) {
  const std::string shown = folder + name;
  // Taken first: running out of memory leaves nothing open behind.
  const std::unique_ptr<char[]> buffer(new char[1 << 18]);
  // `from` is the end of the page's link chain: a link there now was put
  // in meanwhile and is not followed.
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (in < 0) throw FileError::CannotCreate(shown, errno);
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno ? errno : EINVAL;
    ::close(in);
    throw FileError::CannotCreate(shown, error);
  }
  TemporaryFile out;
  try {
    out = CreateTemporary(folder, name, OldPage::kAsideEnding, st.st_mode & 0777, registration);
  } catch (const FileError&) {
    ::close(in);
    throw;
  }
  // As a hard link would have it, whatever the umask (where the file
  // system keeps modes at all).
  ::fchmod(out.Fd, st.st_mode & 0777);
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(in, buffer.get(), 1 << 18);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      break;
    }
    if ((error = WriteAll(out.Fd, std::string_view(buffer.get(), static_cast<std::size_t>(got)))))
      break;
  }
  if (error == 0 && ::fsync(out.Fd) != 0) error = errno;
  if (::close(out.Fd) != 0 && error == 0) error = errno;
  ::close(in);
  if (error != 0) {
    ::unlink(out.Name.c_str());
    registration.Release();
    throw FileError::CannotCreate(shown, error);
  }
  return out.Name;
}

// Moves `from` to the first free name of `page` with a numbered suffix, never
// over another file. Returns the name, or "" when none could be given.
std::string MoveToNumberedName(const std::string& from, const std::string& page) {
  for (int n = 1; n < 1000; ++n) {
    std::string name = page + "." + std::to_string(n);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
      return name;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) break;
    // A file system without the no-replace rename: looked at first.
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (::rename(from.c_str(), name.c_str()) == 0) return name;
    break;
  }
  return {};
}

}  // namespace

std::string BackupPath(const std::string& path) { return ChangeFileExt(path, ".BAK"); }

void RefuseForeignBackup(const std::string& path) {
  const std::string backup = BackupPath(path);
  if (!MayFollowLink(backup))
    throw FileError::CannotCreate(path,
                                  "its backup " + NameInMessage(backup) + " is " + kForeignLink);
}

OldPage::OldPage(const std::string& path) : path_(path), backup_(BackupPath(path)) {
  RefuseForeignBackup(path);
  if (!FileExists(path)) return;
  const std::string folder = FolderOf(path);
  const std::string name = ExtractFileName(path);
  // The file a link stands for, not the link; the chain is read once.
  const std::optional<std::string> file = FollowableTarget(path);
  if (!file) throw FileError::CannotCreate(path, kForeignLink);
  // A link where the file system has them, else a copy; failing both, the
  // reason the copy failed is the one told.
  try {
    aside_ = LinkTemporary(*file, folder, name, registration_, kAsideEnding, false);
    state_ = State::Linked;
    return;
  } catch (const FileError&) {
  }
  int error = 0;
  try {
    aside_ = CopyTemporary(*file, folder, name, registration_);
    state_ = State::Copied;
    return;
  } catch (const FileError& copyFailed) {
    error = copyFailed.Errno();
  }
  aside_ = MoveToNumberedName(path, path);
  if (aside_.empty()) throw FileError::CannotCreate(path, error ? error : EIO);
  state_ = State::Moved;
}

OldPage::~OldPage() { PutBack(); }

void OldPage::PutBack() {
  if (kept_) return;
  kept_ = true;
  if (state_ == State::Linked || state_ == State::Copied) ::unlink(aside_.c_str());
  if (state_ == State::Moved) ::rename(aside_.c_str(), path_.c_str());
  registration_.Release();
}

bool OldPage::Keep() {
  if (kept_) return true;
  kept_ = true;
  if (state_ == State::NoPage) return true;
  if (::rename(aside_.c_str(), backup_.c_str()) == 0) {
    // Gone after the rename, unless the backup already was another name of
    // the old page: the rename then leaves both names.
    if (state_ == State::Linked) ::unlink(aside_.c_str());
    registration_.Release();
    return true;
  }
  // The old page's text stays on the disk under a name the user is told.
  keptAs_ = state_ == State::Moved ? aside_ : MoveToNumberedName(aside_, path_);
  if (keptAs_.empty()) keptAs_ = aside_;
  registration_.Release();
  return false;
}

std::string RecoverLeftovers(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = ExtractFileName(path);
  const std::string backup = BackupPath(path);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::vector<std::string> asides, unfinished;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string file = entry->d_name;
    if (IsTemporaryNameOf(folder, file, name, OldPage::kAsideEnding))
      asides.push_back(file);
    else if (IsTemporaryNameOf(folder, file, name))
      unfinished.push_back(file);
  }
  ::closedir(dir);
  // The lock the file's own build held on it (see AtomicFile), or none: a
  // running build's files are left alone, whatever its process id.
  const auto leftover = [&](const std::string& file) -> std::optional<FileId> {
    const int fd =
        ::open((folder + file).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<FileId> id;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      id = FileId{st.st_dev, st.st_ino};
    ::close(fd);
    return id;
  };
  const std::string shownPath = NameInMessage(path);
  const std::string shownBackup = NameInMessage(backup);
  std::string told;
  // A line of the note, from its pieces.
  const auto tell = [&told](std::initializer_list<std::string_view> pieces) {
    if (!told.empty()) told += '|';
    for (const std::string_view piece : pieces) told += piece;
  };
  const std::optional<FileId> page = IdOf(path);
  for (const std::string& file : asides) {
    const std::optional<FileId> id = leftover(file);
    if (!id) continue;
    const std::string full = folder + file;
    const std::string shown = NameInMessage(full);
    if (page && *page == *id) {
      // Killed before the new page went in: the page is still the old one.
      if (::unlink(full.c_str()) == 0)
        tell({"Removed ", shown, ", left by an interrupted build (", shownPath, " is unchanged)"});
    } else if (::rename(full.c_str(), backup.c_str()) == 0) {
      tell({"The old page that an interrupted build left as ", shown, " is now ", shownBackup});
    }
  }
  for (const std::string& file : unfinished) {
    if (!leftover(file)) continue;
    const std::string full = folder + file;
    if (::unlink(full.c_str()) == 0)
      tell({"Removed ", NameInMessage(full), ", the unfinished page of an interrupted build"});
  }
  return told;
}

}  // namespace glenvor
