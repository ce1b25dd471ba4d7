#pragma once
// Source lines read front to back, so a long text can be turned into its
// page without ever being held whole; a source can start again from its
// first line, so it can be read twice instead of being held.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "util/Files.h"
#include "util/LineList.h"
#include "util/LineReader.h"

namespace glenvor {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line, valid until the next call; false at the end. May throw
  // FileError.
  virtual bool Next(std::string_view& line) = 0;
  // Whether Rewind works: not for a pipe, which is read once.
  virtual bool CanRewind() const { return true; }
  // Back to the first line. May throw FileError.
  virtual void Rewind() = 0;
  // The file the lines come from, when they come from one.
  virtual std::optional<FileId> Identity() const { return std::nullopt; }
  // As Next, into a buffer of the caller's: a source that gathered a long
  // line hands it over without a copy.
  virtual bool Next(ByteBuffer& line);
  // After a Rewind and a second reading: the source changed between or
  // during the two readings, so they may not agree.
  virtual bool Changed() const { return false; }
  // What stands for the source in messages; empty when it is not a file.
  virtual std::string Name() const { return {}; }
};

// The lines of a list the caller keeps alive and unchanged while they are
// read.
class LinesSource final : public LineSource {
 public:
  explicit LinesSource(const Lines& lines) : lines_(&lines) {}
  explicit LinesSource(Lines&&) = delete;  // would not outlive the source
  bool Next(std::string_view& line) override;
  void Rewind() override { next_ = 0; }

 private:
  const Lines* lines_;
  std::size_t next_ = 0;
};

// The lines of a file, read by LineReader (split as SplitLines splits,
// bytes unchanged, a change between two readings noticed). A file named by its
// path is read only when it is a regular file: opening throws FileError as
// OpenRegularFile does. A failed read throws "Cannot open file <path>" with
// the errno.
class FileLineSource final : public LineSource {
 public:
  // `chunk` is how much is read at a time.
  explicit FileLineSource(const std::string& path, std::size_t chunk = std::size_t{256} * 1024);
  // The lines read from an open descriptor (such as standard input), from
  // where it stands; it stays open. `name` stands for it in messages.
  FileLineSource(int fd, const std::string& name, std::size_t chunk = std::size_t{256} * 1024);
  ~FileLineSource() override;
  FileLineSource(const FileLineSource&) = delete;
  FileLineSource& operator=(const FileLineSource&) = delete;
  bool Next(std::string_view& line) override { return reader_.Next(line); }
  bool Next(ByteBuffer& line) override { return reader_.Next(line); }
  bool CanRewind() const override { return start_ >= 0; }
  // Back to where the reading began.
  void Rewind() override;
  std::optional<FileId> Identity() const override { return IdOf(fd_); }
  bool Changed() const override { return reader_.Changed(); }
  std::string Name() const override { return path_; }

 private:
  // Opens `path` first, so the reader has its descriptor.
  FileLineSource(int fd, const std::string& path, std::size_t chunk, bool owns);

  std::string path_;
  int fd_ = -1;
  bool ownsFd_ = true;
  off_t start_ = 0;  // where the reading began; -1 where it cannot go back
  LineReader reader_;
};

// A source that cannot go back (a pipe) turned into one that can, once:
// the lines read before Rewind are kept and read again after it, then the
// reading goes on.
class ReplaySource final : public LineSource {
 public:
  explicit ReplaySource(LineSource& in) : in_(in) {}
  bool Next(std::string_view& line) override;
  bool CanRewind() const override { return recording_; }
  // Once only.
  void Rewind() override;
  std::optional<FileId> Identity() const override { return in_.Identity(); }
  // What was kept is read again: both readings see the same lines.
  std::string Name() const override { return in_.Name(); }

 private:
  LineSource& in_;
  Lines kept_;
  std::size_t next_ = 0;
  bool recording_ = true;
};

// A source that can look a few lines ahead.
class LookaheadSource final : public LineSource {
 public:
  explicit LookaheadSource(LineSource& in) : in_(in) {}
  // True when at least n more lines are to come.
  bool Has(std::size_t n);
  bool Next(std::string_view& line) override;
  bool CanRewind() const override { return in_.CanRewind(); }
  void Rewind() override;
  std::optional<FileId> Identity() const override { return in_.Identity(); }
  bool Changed() const override { return in_.Changed(); }
  std::string Name() const override { return in_.Name(); }

 private:
  LineSource& in_;
  // Taken over from the source where it can hand them over: a long line
  // looked at ahead is not held twice.
  std::deque<ByteBuffer> ahead_;
  ByteBuffer current_;
  bool ended_ = false;
};

}  // namespace glenvor
