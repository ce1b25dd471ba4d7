#include "util/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "util/Paths.h"

namespace glenvor {

namespace {

// Whether the current folder has been removed (a process may go on
// working in it; its files are then gone with it).
bool CurrentFolderRemoved() {
  struct stat st {};
  return ::stat(".", &st) == 0 && st.st_nlink == 0;
}

// `st` describes what stands at the path, when that is known; `error` is
// the errno of a failure.
[[noreturn]] void Refuse(const std::string& path, const struct stat* st, int error) {
  if (st && S_ISDIR(st->st_mode)) throw FileError::CannotOpen(path, EISDIR);
  if (st && !S_ISREG(st->st_mode)) throw FileError::CannotOpen(path, kNotRegularFile);
  // "No such file" would send the user looking for the file itself.
  if (error == ENOENT && !path.empty() && path[0] != '/' && CurrentFolderRemoved())
    throw FileError::CannotOpen(path, "the current folder was deleted");
  throw FileError::CannotOpen(path, error);
}

}  // namespace

std::string WithSystemReason(const std::string& message, int error) {
  return error ? message + " (" + std::strerror(error) + ")" : message;
}

std::string FileError::WithSystemReason() const {
  return glenvor::WithSystemReason(what(), error_);
}

int OpenRegularFile(const std::string& path) {
  // Looked at before it is opened: opening a device may do something.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Refuse(path, nullptr, errno);
  if (!S_ISREG(st.st_mode)) Refuse(path, &st, 0);
  // Without waiting, should a FIFO have taken the file's place meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Refuse(path, nullptr, errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    Refuse(path, &st, error);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string ReadFileBytes(const std::string& path) {
  const int fd = OpenRegularFile(path);
  std::string data;
  try {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
      std::size_t got = 0;
      if (const int error = ReadSome(fd, buf, sizeof buf, got))
        throw FileError::CannotOpen(path, error);
      if (got == 0) break;
      data.append(buf, got);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return data;
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n >= 0)
      data.remove_prefix(static_cast<std::size_t>(n));
    else if (errno != EINTR)
      return errno;
  }
  return 0;
}

namespace {

// What the StopReadsWhen held last asks; empty when none is held.
std::function<bool()>& ReadStop() {
  static std::function<bool()> requested;
  return requested;
}

}  // namespace

StopReadsWhen::StopReadsWhen(std::function<bool()> requested)
    : before_(std::exchange(ReadStop(), std::move(requested))) {}

StopReadsWhen::~StopReadsWhen() { ReadStop() = std::move(before_); }

int ReadSome(int fd, char* buffer, std::size_t size, std::size_t& got) {
  const std::function<bool()>& stop = ReadStop();
  for (;;) {
    if (stop && stop()) {
      got = 0;
      return EINTR;
    }
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) {
      got = 0;
      return errno;
    }
  }
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<FileId> IdOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> IdOf(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<std::string> FollowableTarget(const std::string& path) {
  std::string at = path;
  // As many links as the system follows in one path.
  for (int hop = 0; hop < 40; ++hop) {
    // The link itself, opened once: its owner and its text are read from
    // the one file, so no link swapped in between is followed.
    const int fd = ::open(at.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return at;
    struct stat link {};
    char target[PATH_MAX];
    ssize_t n = -1;
    if (::fstat(fd, &link) == 0 && S_ISLNK(link.st_mode))
      n = ::readlinkat(fd, "", target, sizeof target - 1);
    ::close(fd);
    if (!S_ISLNK(link.st_mode) || n < 0) return at;
    const std::string folder = FolderOf(at);
    struct stat dir {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return std::nullopt;
    // Another user may write the folder: a link there may have been put in
    // place of the file by them. The kernel's rule for sticky folders that
    // anyone may write also lets the folder's owner's links through.
    const bool othersWrite = (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool sticky = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    if (othersWrite && link.st_uid != ::geteuid() && !(sticky && link.st_uid == dir.st_uid))
      return std::nullopt;
    const std::string next(target, static_cast<std::size_t>(n));
    at = !next.empty() && next[0] == '/' ? next : folder + next;
  }
  return at;
}

bool MayFollowLink(const std::string& path) { return FollowableTarget(path).has_value(); }

std::optional<mode_t> InheritedMode(const struct stat& old) {
  if (old.st_uid != ::geteuid()) return std::nullopt;
  return old.st_mode & 0777;
}

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds limit,
                       const std::function<void(std::chrono::milliseconds waited)>& waiting) {
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  // flock has no time limit, so the lock is tried again every few
  // milliseconds; a signal cuts the pause short, so that the caller hears
  // of it at once.
  const auto start = std::chrono::steady_clock::now();
  try {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      if (waited >= limit) {
        ::close(fd_);
        fd_ = -1;
        timedOut_ = true;
        return;
      }
      if (waiting) waiting(waited);
      const timespec pause{0, 10L * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

FolderLock::FolderLock(const std::string& folder) {
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

std::string SecondsInWords(std::chrono::milliseconds limit) {
  const auto whole = (limit.count() + 999) / 1000;
  return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}

std::string FolderBusyFor(std::chrono::milliseconds limit) {
  return "another program kept its folder busy for " + SecondsInWords(limit);
}

}  // namespace glenvor
