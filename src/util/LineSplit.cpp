/*
 * Each Take shrinks the caller's view past what it returned; a line that spans inputs comes back
 * in parts, with Ends set on the part that a break finished.
 */
#include "util/LineSplit.h"

#include "util/ByteScan.h"

namespace glenvor {

LineSplitter::Piece LineSplitter::Take(std::string_view& input) {
  // An empty input leaves the flag set for the next one that has bytes.
  if (afterCr_ && !input.empty()) {
    afterCr_ = false;
    if (input.front() == '\n') input.remove_prefix(1);
  }
  const char* const begin = input.data();
  const char* const end = begin + input.size();
  const char* const hit = FindEither(begin, end, '\r', '\n');
  Piece piece{std::string_view(begin, static_cast<std::size_t>(hit - begin)), hit != end};
  if (!piece.Ends) {
    if (!piece.Text.empty()) open_ = true;
    input = {};
    return piece;
  }
  const char* next = hit + 1;
  if (*hit == '\r') {
    if (next == end)
      afterCr_ = true;
    else if (*next == '\n')
      ++next;
  }
  open_ = false;
  input = std::string_view(next, static_cast<std::size_t>(end - next));
  return piece;
}

}  // namespace glenvor
