#include "util/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "util/Files.h"
#include "util/Paths.h"

namespace glenvor {

namespace {

// The file that `path` stands for: the file a link names, else the path
// itself (also for a link that names nothing).
std::string Target(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return ec ? path : real.string();
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  const std::string target = Target(path_);
  const std::string stem = FolderOf(target) + "." + ExtractFileName(target) + ".";
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = stem + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
    // Created with the usual permissions (0666 less the umask) ...
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    Fail(errno);
    return;
  }
  // ... or with those of the file it replaces.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0) Fail(errno);
}

AtomicFile::~AtomicFile() {
  if (!committed_) Abort();
}

void AtomicFile::Fail(int error) {
  if (error_ == 0) error_ = error ? error : EIO;
}

void AtomicFile::AppendSlow(std::string_view data) {
  if (error_ != 0) return;
  if (used_ + data.size() > kBlock) Flush();
  if (data.size() >= kBlock) {
    // A large piece goes out as it is rather than through the buffer.
    Write(data.data(), data.size());
    return;
  }
  if (!buffer_) buffer_.reset(new char[kBlock]);
  std::memcpy(buffer_.get() + used_, data.data(), data.size());
  used_ += data.size();
}

void AtomicFile::Flush() {
  Write(buffer_.get(), used_);
  used_ = 0;
}

void AtomicFile::Write(const char* data, std::size_t size) {
  while (error_ == 0 && size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno != EINTR) Fail(errno);
    } else {
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
}

void AtomicFile::Finish() {
  if (fd_ < 0) return;
  Flush();
  buffer_.reset();
  if (error_ == 0 && ::fsync(fd_) != 0) Fail(errno);
  if (::close(fd_) != 0) Fail(errno);
  fd_ = -1;
}

void AtomicFile::Commit() {
  Finish();
  // The link is looked at again: one moved away meanwhile (as the page's
  // backup moves the old page) leaves a plain file at `path`.
  if (error_ == 0 && ::rename(temp_.c_str(), Target(path_).c_str()) != 0) Fail(errno);
  if (error_ != 0) {
    Abort();
    throw FileError("Cannot create file " + path_ + " (" + std::strerror(error_) + ")");
  }
  committed_ = true;
}

void AtomicFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  used_ = 0;
  buffer_.reset();
}

}  // namespace glenvor
