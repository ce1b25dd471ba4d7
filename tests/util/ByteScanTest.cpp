#include "util/ByteScan.h"

#include <gtest/gtest.h>

#include <string>

using namespace glenvor;

// The wide scan must find the first hit wherever it lies: in a full block,
// in the overlapping last block, or in the short tail, and never report a
// byte outside [p, end) or one already passed; with one, two or three bytes
// looked for.
TEST(FindAny, FirstHitAtEveryPosition) {
  struct Scan {
    const char* what;
    std::string wanted;  // the bytes looked for; hits use them in turn
    const char* (*find)(const char*, const char*);
  };
  const Scan scans[] = {
      {"one byte", "<", [](const char* p, const char* e) { return FindAny(p, e, '<'); }},
      {"either", "\"\\", [](const char* p, const char* e) { return FindEither(p, e, '"', '\\'); }},
      {"three bytes", "\"\\<",
       [](const char* p, const char* e) { return FindAny(p, e, '"', '\\', '<'); }},
  };
  for (const auto& scan : scans) {
    SCOPED_TRACE(scan.what);
    const std::string& w = scan.wanted;
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t start = 0; start <= length; ++start) {
        for (std::size_t hit = start; hit <= length; ++hit) {
          std::string text(length + 8, 'x');
          if (hit < length) text[hit] = w[hit % w.size()];
          if (hit + 3 < length) text[hit + 3] = w[0];  // a later hit
          // Matches just outside the range must be ignored.
          if (start > 0) text[start - 1] = w[0];
          text[length] = w.back();
          const char* base = text.data();
          const char* found = scan.find(base + start, base + length);
          ASSERT_EQ(found - base, static_cast<long>(hit))
              << "length " << length << ", start " << start;
        }
      }
    }
  }
  // Bytes above 127 match as themselves.
  const std::string high = "abc\xFF\x80 ";
  EXPECT_EQ(FindEither(high.data(), high.data() + high.size(), '\x80', '\x7F') - high.data(), 4);
}
