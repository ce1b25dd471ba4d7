/*
 * Checks that text splits at CR LF, lone CR and lone LF, and that joining writes CR LF throughout.
 */
#include <gtest/gtest.h>

#include "util/LineList.h"

using namespace glenvor;

namespace {

TEST(SplitLines, BreaksAtEveryKindOfLineEnd) {
  struct Case {
    std::string text;
    Lines want;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two breaks
      {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
  };
  // A line end closes a line and opens none: "a\r\n" gives one line, while "\n" gives one empty
  // line.
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.want);
}

TEST(JoinLines, PutsCrLfAfterEveryLine) {
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

}  // namespace
