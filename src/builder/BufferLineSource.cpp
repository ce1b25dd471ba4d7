#include "builder/BufferLineSource.h"

#include "builder/ByteScan.h"

namespace glenvor {

bool BufferLineSource::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  const char* begin = rest_.data();
  const char* end = begin + rest_.size();
  const char* hit = FindEither(begin, end, '\r', '\n');
  line = std::string_view(begin, static_cast<std::size_t>(hit - begin));
  if (hit == end) {
    rest_ = {};
  } else {
    // CR LF is one break; a final break adds no line.
    const char* next = hit + 1;
    if (*hit == '\r' && next != end && *next == '\n') ++next;
    rest_ = std::string_view(next, static_cast<std::size_t>(end - next));
  }
  return true;
}

}  // namespace glenvor
