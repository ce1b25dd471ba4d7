#include "builder/BufferLineSource.h"

namespace glenvor {

bool BufferLineSource::Next(std::string_view& line) {
  // The whole text is at hand: every piece is a whole line.
  if (rest_.empty()) return false;
  line = splitter_.Take(rest_).Text;
  return true;
}

}  // namespace glenvor
