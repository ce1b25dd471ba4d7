#pragma once
// A picked source file as the window takes it: read a piece at a time, so
// that the window handles events between pieces, kept once as bytes (Create
// builds from them), and previewed only in part when it is large.

#include <cstddef>
#include <memory>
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

// The window's pick: which source file, where its page goes, its bytes and
// what the preview shows of them. The window's handlers call it and show
// what it holds; it knows nothing of the screen.
class SourcePick {
 public:
  // Picks `path`, reading its first `firstPiece` bytes at once; a pick
  // being read gives way. An empty name or a file that is gone leaves no
  // pick. A file that cannot be read (or held: memory) leaves no pick and
  // throws FileError "Cannot open file <path>".
  void Pick(const std::string& path, std::size_t firstPiece);
  // Reads up to `piece` more bytes of a file being read; true once it is
  // whole. Throws FileError as Pick does, leaving no pick.
  bool ReadOn(std::size_t piece);
  // No pick; bytes without a file (the window's help at start) may stand in.
  void Clear(std::string bytes = {});
  // Stops reading a file being read; a new pick or Clear follows.
  void StopReading() { reader_.reset(); }

  bool Picked() const { return picked_; }
  bool Reading() const { return reader_ != nullptr; }
  const std::string& Path() const { return path_; }
  const std::string& PagePath() const { return pagePath_; }
  // The name the file's options are stored under.
  const std::string& BaseName() const { return baseName_; }
  // The whole file as read, once it is read (empty before); never changed,
  // only replaced, so a build may hold it while the user picks again.
  const std::shared_ptr<const std::string>& Bytes() const { return bytes_; }

  // The start of the file the preview shows, and whether the file goes on
  // beyond it; then the note for under it (it changes once the file is
  // read whole).
  std::string_view PreviewText() const { return preview_; }
  bool PreviewCut() const { return previewCut_; }
  std::size_t PreviewLines() const { return previewLines_; }
  std::string Note() const;

 private:
  void Take(std::unique_ptr<SourceReader> reader);

  bool picked_ = false;
  std::string path_;
  std::string pagePath_;
  std::string baseName_;
  std::shared_ptr<const std::string> bytes_ = std::make_shared<const std::string>();
  std::unique_ptr<SourceReader> reader_;  // the file being read, if any
  std::string preview_;
  bool previewCut_ = false;
  std::size_t previewLines_ = 0;
  std::size_t totalLines_ = 0;  // once read whole
};

}  // namespace glenvor
