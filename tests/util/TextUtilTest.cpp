/*
 * Table tests for the text helpers: splitting, replacing, trimming, number and colour parsing,
 * case folding and percent encoding. Each table pairs an input with its exact result, and many
 * rows hold the edge cases: empty text, empty separator or pattern, and input that must be
 * refused. The parsers report refusal as an empty optional, which keeps it apart from a valid
 * zero.
 */
#include <gtest/gtest.h>

#include "util/TextUtil.h"

using namespace glenvor;

namespace {

struct SplitCase {
  std::string text, sep, head, rest;
};

// Only the first separator counts, so "my.talk.txt" leaves "talk.txt". When the separator is empty
// or not found, the whole text becomes the head and nothing is left.
TEST(SplitOff, TakesTheHeadAndLeavesTheRest) {
  const SplitCase cases[] = {
      {"foo.txt", ".", "foo", "txt"},
      {"my.talk.txt", ".", "my", "talk.txt"},
      {".abc", ".", "", "abc"},
      {"abc.", ".", "abc", ""},
      {"abc", "|", "abc", ""},
      {"abc", "", "abc", ""},
      {"", "|", "", ""},
      {"", "", "", ""},
      {"a--b", "--", "a", "b"},
      {"a-b--c", "--", "a-b", "c"},
  };
  for (const auto& c : cases) {
    // SplitOff shortens the string it is given, so each case works on a copy.
    std::string text = c.text;
    EXPECT_EQ(SplitOff(text, c.sep), c.head) << c.text << " at " << c.sep;
    EXPECT_EQ(text, c.rest) << c.text << " at " << c.sep;
  }
}

TEST(SplitOff, WalksASeparatedList) {
  // The walk stops once the text is empty, so one trailing separator adds no item: "a|" gives "a"
  // and leaves nothing. "a||" leaves "|" after the first call, which yields one empty item more.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"a|b|c", {"a", "b", "c"}},
      {"a||b", {"a", "", "b"}},
      {"a|", {"a"}},
      {"a||", {"a", ""}},
      {"|", {""}},
  };
  for (const auto& [input, want] : cases) {
    std::string text = input;
    std::vector<std::string> got;
    while (!text.empty()) got.push_back(SplitOff(text, "|"));
    EXPECT_EQ(got, want) << input;
  }
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutOverlap) {
  struct Case {
    std::string text, pattern, replacement, want;
  };
  // Replaced text is not searched again, otherwise "#" to "##" would never end. Matches are taken
  // from the left, so "aaa" with "aa" to "b" becomes "ba". An empty pattern changes nothing, and
  // case matters.
  const Case cases[] = {
      {"a#b#c", "#", "1", "a1b1c"},
      {"##", "#", "xx", "xxxx"},
      {"aaa", "aa", "b", "ba"},
      {"#", "#", "##", "##"},
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"@title@", "@TITLE@", "x", "@title@"},
      {"x@TITLE@y@TITLE@", "@TITLE@", "", "xy"},
      {"say \"hi\" C:\\x", "\"", "\\\"", "say \\\"hi\\\" C:\\x"},
      {"no match", "zz", "y", "no match"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.want) << c.text;
}

TEST(ColorToHtml, WritesRedGreenBlue) {
  // Red sits in the lowest byte and blue in the third, the reverse of the written order.
  // 0x01FF8040 has red 40, green 80 and blue FF, giving "4080FF"; the top byte is dropped.
  const std::pair<Color, std::string> cases[] = {
      {0x00DFDFDF, "DFDFDF"}, {0x00BFFFFF, "FFFFBF"}, {0x000000FF, "FF0000"},
      {0x00FF0000, "0000FF"}, {0, "000000"},          {0x01FF8040, "4080FF"},
      {0xFFFFFFFF, "FFFFFF"},
  };
  for (const auto& [colour, want] : cases) EXPECT_EQ(ColorToHtml(colour), want);
}

TEST(ParseHtmlColour, ReadsWhatColorToHtmlWrites) {
  // Exactly six hex digits of either case are accepted, after at most one "#". The rows with a
  // blank or a sign are six characters long, so a length check alone would let them through.
  const std::pair<std::string, std::optional<Color>> cases[] = {
      {"FF0000", 0x000000FF},
      {"0000ff", 0x00FF0000},
      {"#4080Ff", 0x00FF8040},
      {"FFFFBF", 0x00BFFFFF},
      {"000000", 0},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"12345", std::nullopt},
      {"1234567", std::nullopt},
      {"GG0000", std::nullopt},
      {"##102030", std::nullopt},
      {" 10203", std::nullopt},
      {"+10203", std::nullopt},
      {"10 203", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ParseHtmlColour(text), want) << text;
  // The round trip gives back the same value only because the top byte is zero here.
  for (const Color c : {0x00DFDFDFu, 0x00123456u, 0x00FEDCBAu})
    EXPECT_EQ(ParseHtmlColour(ColorToHtml(c)), c);
}

TEST(Trim, RemovesControlsAndBlanksAtBothEnds) {
  EXPECT_EQ(Trim("  \t a b \r\n"), "a b");
  // The length is passed because the text begins with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(Trim(std::string("\0x\x1f", 3)), "x");
  EXPECT_EQ(Trim("   "), "");
  // Byte A0, the no-break space of Latin-1, is not a blank here and stays.
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");
}

TEST(ParseInt32, ReadsTheWholeText) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> want;
  };
  // Leading spaces are skipped, but a trailing space or a leading tab is refused. "$", "x" and
  // "0x" introduce hex, which fills all 32 bits, so "$FFFFFFFF" is -1 while nine digits are too
  // many. Decimals must lie within the signed range, and a sign before a hex prefix is refused.
  const Case cases[] = {
      {"7", 7},
      {" 7", 7},
      {"7 ", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"+3", 3},
      {"-5", -5},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"1.5", std::nullopt},
      {"$1A", 26},
      {"x1a", 26},
      {"X1A", 26},
      {"0x10", 16},
      {"0X10", 16},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$FFFFFFFF", -1},
      {"$123456789", std::nullopt},
      {"-$1", std::nullopt},
      {"$G", std::nullopt},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"007", 7},
      {"\t7", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.want) << '"' << c.text << '"';
  // Text that does not parse yields the second argument.
  EXPECT_EQ(StrToIntDef("abc", 10), 10);
}

TEST(CaseHelpers, AsciiOnly) {
  EXPECT_EQ(UpperCaseAscii("abc\xe9Z"), "ABC\xe9Z");
  EXPECT_TRUE(SameTextAscii("Directory", "dIRECTORY"));
  EXPECT_FALSE(SameTextAscii("Key ", "Key"));
  // E9 and C9 are the small and capital form of one letter in Latin-1, yet they differ here
  // because only ASCII letters are folded.
  EXPECT_FALSE(SameTextAscii("\xe9", "\xc9"));
}

TEST(TextUtil, PercentEncodedNamesInAddresses) {
  EXPECT_EQ(PercentEncoded("talk.htm"), "talk.htm");
  EXPECT_EQ(PercentEncoded("my talk#1?.htm"), "my%20talk%231%3F.htm");
  // Encoding goes byte by byte, so a two-byte UTF-8 letter becomes two escapes.
  EXPECT_EQ(PercentEncoded("\xC3\xA9t\xC3\xA9.htm"), "%C3%A9t%C3%A9.htm");
  // Characters in the second argument are left unescaped, which keeps the slashes of a path.
  EXPECT_EQ(PercentEncoded("/a b/t.htm", "/"), "/a%20b/t.htm");
}

}  // namespace
