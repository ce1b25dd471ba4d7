#pragma once
// The line list: reading splits as LineSplitter does (CR LF, a lone CR or a
// lone LF; a final line break adds no empty line); writing puts CR LF after
// every line.

#include <string>
#include <string_view>
#include <vector>

namespace glenvor {

using Lines = std::vector<std::string>;

Lines SplitLines(std::string_view text);
// Every line followed by CR LF, the last one included.
std::string JoinLines(const Lines& lines);

// An ordered list of lines, as the settings store keeps them. Lines are
// neither sorted nor merged.
class LineList {
 public:
  Lines lines;

  std::string Text() const { return JoinLines(lines); }
  void SetText(std::string_view text) { lines = SplitLines(text); }
};

}  // namespace glenvor
