#pragma once
// Where text goes, a piece at a time: the one interface of every writer of
// lines (the page, a slide's script line, a filled-in template), so a text
// far larger than memory can pass through without being held.

#include <string>
#include <string_view>

#include "util/LineList.h"

namespace glenvor {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Put(std::string_view text) = 0;
  // The text (a line) is complete.
  virtual void End() = 0;
};

// Each text gathered whole and added to a line list.
class LinesSink final : public TextSink {
 public:
  explicit LinesSink(Lines& lines) : lines_(lines) {}
  void Put(std::string_view text) override { line_ += text; }
  void End() override {
    lines_.push_back(std::move(line_));
    line_ = std::string();
  }

 private:
  Lines& lines_;
  std::string line_;
};

}  // namespace glenvor
