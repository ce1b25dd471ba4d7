#pragma once
// A picked source file as the window takes it: read a piece at a time, so
// that the window handles events between pieces, kept once as bytes (Create
// builds from them), and previewed only in part when it is large.

#include <cstddef>
#include <string>
#include <string_view>

#include "util/LineSplit.h"

namespace glenvor {

// Counts lines as SplitLines splits them, from a text fed in pieces cut
// anywhere.
class LineCounter {
 public:
  void Feed(std::string_view piece);
  std::size_t Lines() const { return breaks_ + (splitter_.Open() ? 1 : 0); }

 private:
  std::size_t breaks_ = 0;
  LineSplitter splitter_;
};

// Reads one file into memory a piece at a time.
class SourceReader {
 public:
  // Opens `path`, a regular file only; throws FileError as OpenRegularFile
  // does.
  explicit SourceReader(const std::string& path);
  ~SourceReader();
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // Reads up to `bytes` more; true once the whole file has been read.
  // Throws FileError "Cannot open file <path>" when a read fails.
  bool Read(std::size_t bytes);
  bool Done() const { return fd_ < 0; }
  // What has been read so far.
  const std::string& Bytes() const { return bytes_; }
  std::string TakeBytes() { return std::move(bytes_); }
  // Lines in what has been read so far.
  std::size_t Lines() const { return lines_.Lines(); }

 private:
  void Close();

  std::string path_;
  int fd_ = -1;
  std::string bytes_;
  LineCounter lines_;
};

// The preview shows at most this many lines and bytes of a file; a talk of
// ordinary size is shown whole.
inline constexpr std::size_t kPreviewLines = 2000;
inline constexpr std::size_t kPreviewBytes = std::size_t{128} * 1024;

// How much of a file's start the preview shows: at most kPreviewLines
// whole lines within kPreviewBytes (a line longer than that is cut, never
// inside a UTF-8 character). `complete` tells whether `start` is the whole
// file; when it is not, the preview is cut even where all of `start` fits.
struct PreviewPart {
  std::size_t Bytes = 0;  // of the start shown
  bool Cut = false;       // the file goes on beyond what is shown
};
PreviewPart PreviewOf(std::string_view start, bool complete);

// The line put under a cut preview: what it shows, and that Create uses the
// whole file. `totalLines` is 0 while the rest is still being read.
std::string PreviewNote(std::size_t shownLines, std::size_t totalLines);

}  // namespace glenvor
