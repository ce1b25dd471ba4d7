#pragma once
// Source lines read once, front to back, so a long text can be turned into
// its page without ever being held whole.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "util/Files.h"
#include "util/LineList.h"

namespace glenvor {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line, valid until the next call; false at the end. May throw
  // FileError.
  virtual bool Next(std::string_view& line) = 0;
};

// The lines of a list the caller keeps alive and unchanged while they are
// read.
class LinesSource final : public LineSource {
 public:
  explicit LinesSource(const Lines& lines) : lines_(&lines) {}
  explicit LinesSource(Lines&&) = delete;  // would not outlive the source
  bool Next(std::string_view& line) override;

 private:
  const Lines* lines_;
  std::size_t next_ = 0;
};

// The lines of a file, split as SplitLines splits (CR LF, lone CR, lone LF;
// no empty line for a final break), bytes unchanged. Opening throws
// FileError "Cannot open file <path>" with the errno, as does a failed read.
class FileLineSource final : public LineSource {
 public:
  // `chunk` is how much is read at a time.
  explicit FileLineSource(const std::string& path, std::size_t chunk = 256 * 1024);
  // The lines read from an open descriptor (such as standard input), which
  // stays open; `name` stands for it in messages.
  FileLineSource(int fd, std::string name, std::size_t chunk = 256 * 1024);
  ~FileLineSource() override;
  FileLineSource(const FileLineSource&) = delete;
  FileLineSource& operator=(const FileLineSource&) = delete;
  bool Next(std::string_view& line) override;

 private:
  bool Fill();

  std::string path_;
  int fd_ = -1;
  bool ownsFd_ = true;
  std::unique_ptr<char[]> buffer_;
  std::size_t chunk_;
  std::string joined_;  // a line that runs over the end of the buffer
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
  bool skipLf_ = false;  // the last break was a CR: a LF right after it joins it
};

// A source that can look a few lines ahead.
class LookaheadSource final : public LineSource {
 public:
  explicit LookaheadSource(LineSource& in) : in_(in) {}
  // True when at least n more lines are to come.
  bool Has(std::size_t n);
  bool Next(std::string_view& line) override;

 private:
  LineSource& in_;
  std::deque<std::string> ahead_;
  std::string current_;
  bool ended_ = false;
};

}  // namespace glenvor
