#include "util/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace glenvor {

namespace {

// `st` describes what stands at the path, when that is known; `error` is
// the errno of a failure.
[[noreturn]] void Refuse(const std::string& path, const struct stat* st, int error) {
  if (st && S_ISDIR(st->st_mode)) throw FileError("Cannot open file " + path, EISDIR);
  if (st && !S_ISREG(st->st_mode))
    throw FileError("Cannot open file " + path + " (" + kNotRegularFile + ")");
  throw FileError("Cannot open file " + path, error);
}

}  // namespace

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
        throw FileError("Cannot open file " + path, error);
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

int ReadSome(int fd, char* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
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

}  // namespace glenvor
