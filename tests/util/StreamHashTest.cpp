#include "util/LineReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace glenvor {
namespace {

std::uint64_t HashInPieces(std::string_view text, std::size_t first, std::size_t second) {
  StreamHash hash;
  hash.Feed(text.substr(0, first));
  hash.Feed(text.substr(first, second - first));
  hash.Feed(text.substr(second));
  return hash.Value();
}

// Two readings of one file are compared by their hashes, cut into pieces
// wherever the reads ended: the cuts must not matter, and a changed byte
// anywhere, or one more byte, must.
TEST(StreamHash, TellsTheBytesNotTheCuts) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  const std::uint64_t whole = HashInPieces(text, 0, 0);
  for (std::size_t first = 0; first <= text.size(); first += 3)
    for (std::size_t second = first; second <= text.size(); second += 7)
      ASSERT_EQ(HashInPieces(text, first, second), whole) << first << " " << second;
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    changed[at] = '#';
    ASSERT_NE(HashInPieces(changed, at / 2, at), whole) << at;
  }
  for (std::size_t size = 0; size < text.size(); ++size)
    ASSERT_NE(HashInPieces(std::string_view(text).substr(0, size), size / 3, size / 2), whole)
        << size;
}

}  // namespace
}  // namespace glenvor
