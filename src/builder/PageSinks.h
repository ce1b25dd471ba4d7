#pragma once
// Where the page goes, line by line: a line list (ComposePage), the page's
// file (AtomicFile) or an open descriptor such as standard output; and the
// slide script's lines written into any of them, the title filled in.

#include <string>
#include <string_view>

#include "builder/Placeholders.h"
#include "builder/SlideWriter.h"
#include "util/AtomicFile.h"
#include "util/Files.h"
#include "util/LineList.h"
#include "util/ReplaceStream.h"

namespace glenvor {

// Where the page goes, line by line.
class PageOut {
 public:
  virtual ~PageOut() = default;
  virtual void Append(std::string_view piece) = 0;
  virtual void EndLine() = 0;
};

class LinesOut : public PageOut {
 public:
  explicit LinesOut(Lines& lines) : lines_(lines) {}
  void Append(std::string_view piece) override { line_ += piece; }
  void EndLine() override {
    lines_.push_back(std::move(line_));
    line_ = std::string();
  }

 private:
  Lines& lines_;
  std::string line_;
};

// The page streamed into its file.
class FileOut : public PageOut {
 public:
  explicit FileOut(AtomicFile& file) : file_(file) {}
  void Append(std::string_view piece) override { file_.Append(piece); }
  void EndLine() override { file_.Append("\r\n"); }

 private:
  AtomicFile& file_;
};

// The page written straight to an open descriptor, such as standard output,
// in large blocks.
class DescriptorOut : public PageOut {
 public:
  DescriptorOut(int fd, const std::string& name) : fd_(fd), name_(name) {}
  void Append(std::string_view piece) override {
    buffer_ += piece;
    if (buffer_.size() >= kBlock) Flush();
  }
  void EndLine() override { Append("\r\n"); }
  // Throws FileError "Cannot create file <name>" with the errno of the
  // first failed write.
  void Finish() {
    Flush();
    if (error_ != 0) throw FileError::CannotCreate(name_, error_);
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{256} * 1024;

  void Flush() {
    if (error_ == 0) error_ = WriteAll(fd_, buffer_);
    buffer_.clear();
  }

  int fd_;
  const std::string& name_;
  std::string buffer_;
  int error_ = 0;
};

// One page line with every "@TITLE@" replaced by the title.
void PutLine(PageOut& out, std::string_view line, std::string_view title);

// A generated line that holds no placeholder.
void PutPlain(PageOut& out, std::string_view line);

// The slide script's lines written into the page, the title filled in.
class PagePanes final : public PaneSink {
 public:
  // `title` must outlive the panes.
  PagePanes(PageOut& out, const std::string& title)
      : line_(out), titled_(std::string(kTitle), &title, line_) {}
  void Put(std::string_view piece) override { titled_.Put(piece); }
  void EndPane() override { titled_.End(); }

 private:
  class LineOut final : public TextSink {
   public:
    explicit LineOut(PageOut& out) : out_(out) {}
    void Put(std::string_view text) override { out_.Append(text); }
    void End() override { out_.EndLine(); }

   private:
    PageOut& out_;
  } line_;
  ReplaceStream titled_;
};

}  // namespace glenvor
