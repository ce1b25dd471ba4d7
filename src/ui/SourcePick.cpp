#include "ui/SourcePick.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "builder/PresentationOptions.h"
#include "util/Files.h"

namespace glenvor {

void LineCounter::Feed(std::string_view piece) {
  while (!piece.empty())
    if (splitter_.Take(piece).Ends) ++breaks_;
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
    std::size_t got = 0;
    int error;
    if (room > 0) {
      // Straight into the reserved room; a file that turns out longer
      // than it was at the start goes on through the small buffer below.
      const std::size_t want = std::min(room, bytes);
      bytes_.resize(old + want);
      error = ReadSome(fd_, bytes_.data() + old, want, got);
      bytes_.resize(old + got);
    } else {
      char more[4096];
      error = ReadSome(fd_, more, std::min(sizeof more, bytes), got);
      bytes_.append(more, got);
    }
    if (error) {
      Close();
      throw FileError::CannotOpen(path_);
    }
    if (got == 0) {
      Close();
      break;
    }
    lines_.Feed(std::string_view(bytes_).substr(old));
    bytes -= std::min(bytes, got);
  }
  return Done();
}

PreviewPart PreviewOf(std::string_view start, bool complete) {
  std::size_t lines = 0;
  std::size_t at = 0;
  LineSplitter splitter;
  std::string_view rest = start;
  while (!rest.empty()) {
    if (lines == kPreviewLines) return {at, true};
    splitter.Take(rest);
    const std::size_t next = start.size() - rest.size();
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

void SourcePick::Pick(const std::string& path, std::size_t firstPiece) {
  StopReading();
  if (path.empty() || !FileExists(path)) {
    Clear();
    return;
  }
  std::unique_ptr<SourceReader> reader;
  try {
    reader = std::make_unique<SourceReader>(path);
    reader->Read(firstPiece);
  } catch (const FileError&) {
    // An unreadable file is no pick: Create must not pair the old bytes
    // with the new page path.
    Clear();
    throw;
  } catch (const std::bad_alloc&) {
    Clear();
    throw FileError::CannotOpen(path, "not enough memory");
  }
  picked_ = true;
  path_ = path;
  pagePath_ = glenvor::PagePath(path);
  baseName_ = BaseNameOf(path);
  const PreviewPart part = PreviewOf(reader->Bytes(), reader->Done());
  preview_.assign(reader->Bytes(), 0, part.Bytes);
  previewCut_ = part.Cut;
  LineCounter shown;
  shown.Feed(preview_);
  previewLines_ = shown.Lines();
  bytes_ = std::make_shared<const std::string>();
  if (reader->Done())
    Take(std::move(reader));
  else
    reader_ = std::move(reader);
}

bool SourcePick::ReadOn(std::size_t piece) {
  if (!reader_) return true;
  try {
    if (!reader_->Read(piece)) return false;
  } catch (const FileError&) {
    Clear();
    throw;
  } catch (const std::bad_alloc&) {
    const std::string path = path_;
    Clear();
    throw FileError::CannotOpen(path, "not enough memory");
  }
  Take(std::move(reader_));
  return true;
}

void SourcePick::Take(std::unique_ptr<SourceReader> reader) {
  totalLines_ = reader->Lines();
  bytes_ = std::make_shared<const std::string>(reader->TakeBytes());
}

void SourcePick::Clear(std::string bytes) {
  StopReading();
  picked_ = false;
  path_.clear();
  pagePath_.clear();
  baseName_.clear();
  preview_.clear();
  previewCut_ = false;
  previewLines_ = totalLines_ = 0;
  bytes_ = std::make_shared<const std::string>(std::move(bytes));
}

std::string SourcePick::Note() const {
  return PreviewNote(previewLines_, Reading() ? 0 : totalLines_);
}

}  // namespace glenvor
