#pragma once
// The watch on the source that finds its first line that is not UTF-8, for
// a page that says UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "builder/Encoding.h"
#include "builder/LineSource.h"

namespace glenvor {

// The source passed on unchanged, noting the first line that is not UTF-8.
// Lines are looked at until that is found or the check is called off.
class Utf8Watch final : public LineSource {
 public:
  explicit Utf8Watch(LineSource& in) : in_(in) {}
  bool Next(std::string_view& line) override {
    if (!in_.Next(line)) return false;
    Look(line);
    return true;
  }
  bool Next(ByteBuffer& line) override {
    if (!in_.Next(line)) return false;
    Look(line.View());
    return true;
  }
  bool CanRewind() const override { return in_.CanRewind(); }
  // The lines are counted again from the first; a line found already stays
  // found (it is the same line).
  void Rewind() override {
    in_.Rewind();
    count_ = 0;
  }
  std::optional<FileId> Identity() const override { return in_.Identity(); }
  bool Changed() const override { return in_.Changed(); }
  std::string Name() const override { return in_.Name(); }
  void CallOff() { checking_ = false; }
  // Looks again from the start, at a text that may differ.
  void Restart(bool checking) {
    count_ = firstBad_ = 0;
    checking_ = checking;
  }
  std::size_t FirstBad() const { return firstBad_; }

 private:
  void Look(std::string_view line) {
    ++count_;
    if (checking_ && !IsUtf8(line)) {
      firstBad_ = count_;
      checking_ = false;
    }
  }

  LineSource& in_;
  std::size_t count_ = 0;
  std::size_t firstBad_ = 0;
  bool checking_ = true;
};

}  // namespace glenvor
