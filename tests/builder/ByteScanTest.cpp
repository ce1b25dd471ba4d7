#include "builder/ByteScan.h"

#include <gtest/gtest.h>

#include <string>

using namespace glenvor;

// The wide scan must find the first hit wherever it lies: in a full block,
// in the overlapping last block, or in the short tail, and never report a
// byte outside [p, end) or one already passed.
TEST(FindEither, FirstHitAtEveryPosition) {
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t start = 0; start <= length; ++start) {
      for (std::size_t hit = start; hit <= length; ++hit) {
        std::string text(length + 8, 'x');
        if (hit < length) text[hit] = (hit % 2) ? '"' : '\\';
        if (hit + 3 < length) text[hit + 3] = '"';  // a later hit
        // Matches just outside the range must be ignored.
        if (start > 0) text[start - 1] = '"';
        text[length] = '\\';
        const char* base = text.data();
        const char* found = FindEither(base + start, base + length, '"', '\\');
        ASSERT_EQ(found - base, static_cast<long>(hit))
            << "length " << length << ", start " << start;
      }
    }
  }
  // Bytes above 127 match as themselves.
  const std::string high = "abc\xFF\x80 ";
  EXPECT_EQ(FindEither(high.data(), high.data() + high.size(), '\x80', '\x7F') - high.data(), 4);
}
