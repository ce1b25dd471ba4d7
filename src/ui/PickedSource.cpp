#include "ui/PickedSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "builder/ByteScan.h"
#include "util/Files.h"

namespace glenvor {

void LineCounter::Feed(std::string_view piece) {
  const char* p = piece.data();
  const char* const end = p + piece.size();
  while (p != end) {
    if (afterCr_) {
      afterCr_ = false;
      if (*p == '\n') {
        ++p;
        continue;
      }
    }
    const char* hit = FindEither(p, end, '\r', '\n');
    if (hit != p) open_ = true;
    if (hit == end) break;
    ++breaks_;
    open_ = false;
    afterCr_ = *hit == '\r';
    p = hit + 1;
  }
}

SourceReader::SourceReader(const std::string& path) : path_(path) {
  // A regular file only: a FIFO or a device is refused without waiting.
  fd_ = OpenRegularFile(path);
  struct stat st {};
  try {
    // Room for the whole file at once: growing by doubling would need twice
    // its size for a moment.
    if (::fstat(fd_, &st) == 0 && st.st_size > 0)
      bytes_.reserve(static_cast<std::size_t>(st.st_size));
  } catch (...) {
    Close();
    throw;
  }
}

SourceReader::~SourceReader() { Close(); }

void SourceReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool SourceReader::Read(std::size_t bytes) {
  while (!Done() && bytes > 0) {
    const std::size_t old = bytes_.size();
    const std::size_t room = bytes_.capacity() - old;
    ssize_t got;
    if (room > 0) {
      // Straight into the reserved room; a file that turns out longer
      // than it was at the start goes on through the small buffer below.
      const std::size_t want = std::min(room, bytes);
      bytes_.resize(old + want);
      got = ::read(fd_, bytes_.data() + old, want);
      bytes_.resize(old + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    } else {
      char more[4096];
      got = ::read(fd_, more, std::min(sizeof more, bytes));
      if (got > 0) bytes_.append(more, static_cast<std::size_t>(got));
    }
    if (got < 0) {
      if (errno == EINTR) continue;
      Close();
      throw FileError("Cannot open file " + path_);
    }
    if (got == 0) {
      Close();
      break;
    }
    lines_.Feed(std::string_view(bytes_).substr(old));
    bytes -= std::min(bytes, static_cast<std::size_t>(got));
  }
  return Done();
}

PreviewPart PreviewOf(std::string_view start, bool complete) {
  std::size_t lines = 0;
  std::size_t at = 0;
  while (at < start.size()) {
    if (lines == kPreviewLines) return {at, true};
    const char* begin = start.data() + at;
    const char* hit = FindEither(begin, start.data() + start.size(), '\r', '\n');
    std::size_t next = static_cast<std::size_t>(hit - start.data());
    if (next < start.size()) ++next;
    if (next < start.size() && start[next - 1] == '\r' && start[next] == '\n') ++next;
    if (next > kPreviewBytes) {
      if (at > 0) return {at, true};
      // One line longer than the whole preview: cut it, but not inside a
      // UTF-8 character.
      std::size_t cut = kPreviewBytes;
      while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80) --cut;
      return {cut, true};
    }
    at = next;
    ++lines;
  }
  return {at, !complete};
}

std::string PreviewNote(std::size_t shownLines, std::size_t totalLines) {
  std::string note = "[The preview ends here: it shows the first " + std::to_string(shownLines);
  if (totalLines > 0)
    note += " of " + std::to_string(totalLines) + " lines.";
  else
    note += " lines (the rest is being read).";
  return note + " Create uses the whole file.]";
}

}  // namespace glenvor
