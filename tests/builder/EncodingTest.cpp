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
      {"<meta charset=utf8>", true},
      {"<meta charset=unicode-1-1-utf-8>", true},
      // Browsers take the first; a later one inside a script string is none.
      {R"(<meta charset="shift_jis"><script>w('<meta charset="utf-8">')</script>)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DeclaresUtf8(c.html), c.utf8) << c.html;
}

// The charset a template declares, looked up among the browsers' labels:
// how slide text must be escaped, and whether that is in doubt.
TEST(PageCharsetOf, ByTheFirstMetaTagThatNamesOne) {
  struct Case {
    std::string html;
    TextCharset text;
    CharsetDoubt doubt;
    std::string label;
  };
  const TextCharset bytes = TextCharset::ByteWise;
  const TextCharset sjis = TextCharset::ShiftJis;
  const TextCharset big5 = TextCharset::Big5;
  const TextCharset gb = TextCharset::Gb18030;
  const CharsetDoubt sure = CharsetDoubt::None;
  const Case cases[] = {
      {R"(<meta charset="utf-8">)", bytes, sure, "utf-8"},
      {R"(<meta charset="windows-1252">)", bytes, sure, "windows-1252"},
      {"<meta charset=latin1>", bytes, sure, "latin1"},
      {"<meta charset=iso_8859-1:1987>", bytes, sure, "iso_8859-1:1987"},
      {"<meta charset=mac>", bytes, sure, "mac"},  // a label found inside others too
      {"<meta charset=euc-jp>", bytes, sure, "euc-jp"},
      {"<meta charset=euc-kr>", bytes, sure, "euc-kr"},
      {"<meta charset=utf-16>", bytes, sure, "utf-16"},  // read as UTF-8 from a meta tag
      {R"(<meta charset="Shift_JIS">)", sjis, sure, "shift_jis"},
      {"<meta charset=sjis>", sjis, sure, "sjis"},
      {"<meta charset=ms_kanji>", sjis, sure, "ms_kanji"},
      {"<meta charset=windows-31j>", sjis, sure, "windows-31j"},
      {"<meta charset=x-sjis>", sjis, sure, "x-sjis"},
      {"<meta charset=csshiftjis>", sjis, sure, "csshiftjis"},
      {"<META CHARSET='BIG5'>", big5, sure, "big5"},
      {"<meta charset=big5-hkscs>", big5, sure, "big5-hkscs"},
      {"<meta charset=cn-big5>", big5, sure, "cn-big5"},
      {"<meta charset=x-x-big5>", big5, sure, "x-x-big5"},
      {"<meta charset=csbig5>", big5, sure, "csbig5"},
      {"<meta charset=gbk>", gb, sure, "gbk"},
      {"<meta charset=gb2312>", gb, sure, "gb2312"},
      {"<meta charset=gb_2312-80>", gb, sure, "gb_2312-80"},
      {"<meta charset=chinese>", gb, sure, "chinese"},
      {"<meta charset=csiso58gb231280>", gb, sure, "csiso58gb231280"},
      {"<meta charset=gb18030>", gb, sure, "gb18030"},
      {R"(<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">)", sjis, sure,
       "shift_jis"},
      {"<meta charset=iso-2022-jp>", bytes, CharsetDoubt::Stateful, "iso-2022-jp"},
      {"<meta charset=hz-gb-2312>", bytes, CharsetDoubt::Stateful, "hz-gb-2312"},
      {"<meta charset=klingon>", bytes, CharsetDoubt::Unknown, "klingon"},
      {"<meta charset=shift>", bytes, CharsetDoubt::Unknown, "shift"},  // no part of a label
      {"<title>x</title>", bytes, CharsetDoubt::Undeclared, ""},
      {"", bytes, CharsetDoubt::Undeclared, ""},
      {"<metadata charset=big5><meta charset=sjis>", sjis, sure, "sjis"},
      // The first meta tag that names a charset is the one browsers take.
      {"<meta name=x><meta charset=big5><meta charset=utf-8>", big5, sure, "big5"},
      // A byte order mark outranks them.
      {"\xEF\xBB\xBF<meta charset=shift_jis>", bytes, sure, "utf-8"},
      {"\xFF\xFE<\0m\0", bytes, CharsetDoubt::Stateful, "utf-16"},
  };
  for (const auto& c : cases) {
    const PageCharset page = PageCharsetOf(c.html);
    EXPECT_EQ(page.Text, c.text) << c.html;
    EXPECT_EQ(page.Doubt, c.doubt) << c.html;
    EXPECT_EQ(page.Label, c.label) << c.html;
  }
}

// The pairs the browsers make of a lead byte and a backslash or '@', as
// their decoders read them (the full lists are checked in the browsers by
// tests/e2e/charset-test.js).
TEST(PairsWith, TheBrowsersPairsOfLeadAndBackslash) {
  const auto count = [](TextCharset charset, unsigned char ascii) {
    int pairs = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead)
      pairs += PairsWith(charset, static_cast<unsigned char>(lead), ascii);
    return pairs;
  };
  EXPECT_EQ(count(TextCharset::ShiftJis, '\\'), 52);
  EXPECT_EQ(count(TextCharset::Big5, '\\'), 120);
  EXPECT_EQ(count(TextCharset::Gb18030, '\\'), 126);
  EXPECT_EQ(count(TextCharset::ByteWise, '\\'), 0);
  EXPECT_EQ(count(TextCharset::ShiftJis, '@'), 53);
  EXPECT_EQ(count(TextCharset::ShiftJis, '"'), 0);
  EXPECT_TRUE(PairsWith(TextCharset::ShiftJis, 0x95, '\\'));   // 表
  EXPECT_FALSE(PairsWith(TextCharset::ShiftJis, 0x82, '\\'));  // a row without it
  EXPECT_TRUE(PairsWith(TextCharset::Big5, 0xB3, '\\'));       // 許
  EXPECT_FALSE(PairsWith(TextCharset::Big5, 0x81, '\\'));
  EXPECT_TRUE(IsLeadByte(TextCharset::ShiftJis, 0x81));
  EXPECT_FALSE(IsLeadByte(TextCharset::ShiftJis, 0xA1));  // a half-width katakana
  EXPECT_FALSE(IsLeadByte(TextCharset::Gb18030, 0x80));
  EXPECT_FALSE(IsLeadByte(TextCharset::ByteWise, 0x95));
}
