/*
 * Hands out text one line at a time from memory, a file descriptor or another source, with a false
 * return marking the end. One wrapper queues lines read early so that callers can look ahead,
 * another records a first pass and replays it after a rewind. Lines come back as views, so each
 * source must keep the bytes behind them alive.
 */
#include "builder/LineSource.h"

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

bool LineSource::Next(ByteBuffer& line) {
  std::string_view view;
  if (!Next(view)) return false;
  line.Assign(view);
  return true;
}

FileLineSource::FileLineSource(const std::string& path, std::size_t chunk)
    : FileLineSource(OpenRegularFile(path), path, chunk, true) {}

FileLineSource::FileLineSource(int fd, const std::string& name, std::size_t chunk)
    : FileLineSource(fd, name, chunk, false) {}

FileLineSource::FileLineSource(int fd, const std::string& path, std::size_t chunk, bool owns) try
    : path_(path), fd_(fd), ownsFd_(owns), reader_(fd, path, chunk) {
  // A regular file can be read again from here; a pipe or a terminal not.
  struct stat st {};
  // The offset may be above 0: a descriptor handed over at byte 100 rewinds to 100.
  start_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? ::lseek(fd_, 0, SEEK_CUR) : -1;
} catch (...) {
  // The destructor does not run when construction throws; the exception goes on after this
  // handler.
  if (owns) ::close(fd);
}

FileLineSource::~FileLineSource() {
  if (fd_ >= 0 && ownsFd_) ::close(fd_);
}

void FileLineSource::Rewind() {
  if (start_ < 0) throw FileError::CannotOpen(path_, ESPIPE);
  if (::lseek(fd_, start_, SEEK_SET) != start_) throw FileError::CannotOpen(path_, errno);
  reader_.Restart();
}

bool LookaheadSource::Has(std::size_t n) {
  while (ahead_.size() < n && !ended_) {
    ByteBuffer line;
    if (in_.Next(line))
      ahead_.push_back(std::move(line));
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
  // Freed one call late, since the last view handed out may point into kept_.
  if (!recording_ && !kept_.empty()) {
    Lines().swap(kept_);  // all read again: let them go
    next_ = 0;
  }
  if (!in_.Next(line)) return false;
  if (recording_) kept_.emplace_back(line);
  return true;
}

void ReplaySource::Rewind() {
  // Replayed lines are dropped, so only one rewind can work.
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
    // Swapped out before the pop, which would otherwise destroy the bytes the view needs.
    current_.Swap(ahead_.front());
    ahead_.pop_front();
    line = current_.View();
    return true;
  }
  if (ended_) return false;
  if (in_.Next(line)) return true;
  ended_ = true;
  return false;
}

}  // namespace glenvor
