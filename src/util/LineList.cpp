#include "util/LineList.h"

#include "util/LineSplit.h"

namespace glenvor {

Lines SplitLines(std::string_view text) {
  Lines out;
  LineSplitter splitter;
  while (!text.empty()) {
    // The whole text is at hand, so a piece is always a whole line.
    const LineSplitter::Piece piece = splitter.Take(text);
    out.emplace_back(piece.Text);
  }
  return out;
}

std::string JoinLines(const Lines& lines) {
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace glenvor
