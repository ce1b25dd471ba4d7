#pragma once
// The lines of a text held whole in memory, split as SplitLines splits,
// without a copy of any line: the window keeps a picked file's bytes once
// and builds from them.

#include <string_view>

#include "builder/LineSource.h"
#include "util/LineSplit.h"

namespace glenvor {

class BufferLineSource final : public LineSource {
 public:
  // `bytes` must stay alive and unchanged while lines are read.
  explicit BufferLineSource(std::string_view bytes) : all_(bytes), rest_(bytes) {}
  bool Next(std::string_view& line) override;
  void Rewind() override {
    rest_ = all_;
    splitter_.Reset();
  }

 private:
  std::string_view all_;
  std::string_view rest_;
  LineSplitter splitter_;
};

}  // namespace glenvor
