#include "builder/LineSource.h"

#include "builder/ByteScan.h"
#include "util/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace glenvor {

bool LinesSource::Next(std::string_view& line) {
  if (next_ >= lines_->size()) return false;
  line = (*lines_)[next_++];
  return true;
}

FileLineSource::FileLineSource(const std::string& path, std::size_t chunk)
    : path_(path), chunk_(chunk ? chunk : 1) {
  fd_ = OpenRegularFile(path);
  try {
    buffer_ = std::make_unique<char[]>(chunk_);
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

FileLineSource::FileLineSource(int fd, std::string name, std::size_t chunk)
    : path_(std::move(name)), fd_(fd), ownsFd_(false), chunk_(chunk ? chunk : 1) {
  // A regular file can be read again from here; a pipe or a terminal not.
  struct stat st {};
  start_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? ::lseek(fd_, 0, SEEK_CUR) : -1;
  buffer_ = std::make_unique<char[]>(chunk_);
}

FileLineSource::~FileLineSource() {
  if (fd_ >= 0 && ownsFd_) ::close(fd_);
}

bool FileLineSource::Fill() {
  if (eof_) return false;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.get(), chunk_);
    if (got > 0) {
      pos_ = 0;
      len_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    if (errno != EINTR) throw FileError("Cannot open file " + path_, errno);
  }
}

void FileLineSource::Rewind() {
  if (start_ < 0) throw FileError("Cannot open file " + path_, ESPIPE);
  if (::lseek(fd_, start_, SEEK_SET) != start_) throw FileError("Cannot open file " + path_, errno);
  joined_.clear();
  pos_ = len_ = 0;
  eof_ = skipLf_ = false;
}

bool FileLineSource::Next(std::string_view& line) {
  // A line within the buffer is handed out where it lies; one that runs over
  // the end of the buffer is gathered in joined_.
  bool started = false;
  for (;;) {
    if (pos_ == len_ && !Fill()) {
      if (started) line = joined_;
      return started;
    }
    const char* data = buffer_.get();
    if (skipLf_) {
      skipLf_ = false;
      if (data[pos_] == '\n' && ++pos_ == len_) continue;
    }
    const char* hit = FindEither(data + pos_, data + len_, '\r', '\n');
    const std::size_t p = static_cast<std::size_t>(hit - data);
    const std::string_view piece(data + pos_, p - pos_);
    if (p < len_) {
      skipLf_ = *hit == '\r';
      pos_ = p + 1;
      if (started) {
        joined_ += piece;
        line = joined_;
      } else {
        line = piece;
      }
      return true;
    }
    if (!started) joined_.clear();
    joined_ += piece;
    pos_ = len_;
    started = true;
  }
}

bool LookaheadSource::Has(std::size_t n) {
  std::string_view line;
  while (ahead_.size() < n && !ended_) {
    if (in_.Next(line))
      ahead_.emplace_back(line);
    else
      ended_ = true;
  }
  return ahead_.size() >= n;
}

bool ReplaySource::Next(std::string_view& line) {
  if (!recording_ && next_ < kept_.size()) {
    line = kept_[next_++];
    return true;
  }
  if (!recording_ && !kept_.empty()) {
    Lines().swap(kept_);  // all read again: let them go
    next_ = 0;
  }
  if (!in_.Next(line)) return false;
  if (recording_) kept_.emplace_back(line);
  return true;
}

void ReplaySource::Rewind() {
  if (!recording_) throw std::logic_error("a source read a third time");
  recording_ = false;
  next_ = 0;
}

void LookaheadSource::Rewind() {
  in_.Rewind();
  ahead_.clear();
  ended_ = false;
}

bool LookaheadSource::Next(std::string_view& line) {
  if (!ahead_.empty()) {
    current_.swap(ahead_.front());
    ahead_.pop_front();
    line = current_;
    return true;
  }
  if (ended_) return false;
  if (in_.Next(line)) return true;
  ended_ = true;
  return false;
}

}  // namespace glenvor
