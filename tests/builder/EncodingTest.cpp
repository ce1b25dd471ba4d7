#include "builder/Encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glenvor;

// Each sequence alone and at every place in a longer text, both in ASCII
// and among two-byte letters, so the sixteen-byte checks meet it at every
// lane, across block ends and in the short tail.
TEST(IsUtf8, WellFormedOrNot) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"two bytes", "\xC3\xA9", true},
      {"lowest two-byte", "\xC2\x80", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"lowest three-byte", "\xE0\xA0\x80", true},
      {"last before the surrogates", "\xED\x9F\xBF", true},
      {"first after the surrogates", "\xEE\x80\x80", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"highest", "\xF4\x8F\xBF\xBF", true},
      {"NUL", std::string(1, '\0'), true},
      {"Latin-1 letter", "\xE9", false},
      {"cp1252 quote", "\x93", false},
      {"lone continuation", "\x80", false},
      {"two continuations", "\xC3\xA9\xA9", false},
      {"overlong two-byte", "\xC0\x80", false},
      {"overlong two-byte C1", "\xC1\xBF", false},
      {"overlong three-byte", "\xE0\x9F\xBF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"byte FF", "\xFF", false},
      {"lead then ASCII", "\xC3\x41", false},
      {"three-byte cut short", "\xE2\x82\x41", false},
      {"four-byte with ASCII inside", "\xF0\x9F\x41\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
    for (const std::string filler : {"x", "\xC3\xA9"}) {
      for (std::size_t before = 0; before <= 20; ++before) {
        std::string head, tail;
        for (std::size_t i = 0; i < before; ++i) head += filler;
        for (std::size_t i = 0; i < 20 - before; ++i) tail += filler;
        ASSERT_EQ(IsUtf8(head + c.bytes + tail), c.utf8) << before << " x " << filler.size();
        // At the very end, a sequence must be complete.
        ASSERT_EQ(IsUtf8(head + c.bytes), c.utf8) << before << " x " << filler.size();
      }
    }
  }
  EXPECT_TRUE(IsUtf8(""));
  // A lead byte that ends the text has lost its continuation.
  for (std::size_t length = 1; length <= 40; ++length) {
    EXPECT_FALSE(IsUtf8(std::string(length - 1, 'x') + "\xC3")) << length;
    EXPECT_FALSE(IsUtf8(std::string(length - 1, 'x') + "\xE2\x82")) << length;
  }
}

TEST(DeclaresUtf8, OnlyAMetaTagDeclaringUtf8) {
  struct Case {
    const char* html;
    bool utf8;
  };
  const Case cases[] = {
      {R"(<meta charset="utf-8">)", true},
      {"<META CHARSET=UTF-8>", true},
      {"<Meta Charset='Utf8'/>", true},
      {"<meta charset = \"utf-8\" >", true},
      {R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)", true},
      {"<meta name=\"viewport\" content=\"width=device-width\">\r\n<meta\r\n charset=utf-8>", true},
      {R"(<meta charset="iso-8859-1">)", false},
      {R"(<meta charset="windows-1252">)", false},
      {R"(<meta charset="utf-16">)", false},
      {R"(<meta charset="utf-8x">)", false},
      {R"(<meta name="charset" content="x">)", false},
      {"<p>charset=utf-8</p>", false},
      {"<metadata charset=utf-8>", false},
      {R"(<meta charset="utf-8")", true},  // a tag left open at the end
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DeclaresUtf8(c.html), c.utf8) << c.html;
}
