#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/Calendar.h"

using namespace glenvor;

namespace {

TEST(DateTime, EncodeAndDecodeAgree) {
  const struct {
    int y, m, d, h, n, s, ms;
    double want;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0},       {1900, 1, 1, 0, 0, 0, 0, 2.0},
      {1899, 12, 29, 6, 0, 0, 0, -1.25},  // the time still counts forward
      {2000, 2, 29, 12, 0, 0, 0, 36585.5},   {1, 1, 1, 0, 0, 0, 0, -693593.0},
      {9999, 12, 31, 0, 0, 0, 0, 2958465.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.ms), c.want);
    const DateTimeParts p = DecodeDateTime(c.want);
    EXPECT_EQ(std::vector<int>({p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond}),
              std::vector<int>({c.y, c.m, c.d, c.h, c.n, c.s, c.ms}))
        << c.want;
  }
  const DateTimeParts p = DecodeDateTime(EncodeDateTime(2004, 11, 15, 23, 59, 59, 999));
  EXPECT_EQ(std::vector<int>({p.Day, p.Hour, p.Minute, p.Second, p.Millisecond}),
            std::vector<int>({15, 23, 59, 59, 999}));
  for (double outside : {MissingFileDate, -693594.0, 2958466.0, 1e300})
    EXPECT_EQ(DecodeDateTime(outside).Month, 0) << outside;
}

TEST(DateTimeText, TwoDigitFieldsWithSeparators) {
  const double t = EncodeDateTime(2004, 3, 5, 14, 7, 9);
  EXPECT_EQ(FormatDateTime(t), "05/03/04 14:07:09");
  EXPECT_EQ(FormatDateTime(t, '.', '-'), "05.03.04 14-07-09");
  EXPECT_EQ(FormatDateTime(EncodeDateTime(1999, 12, 31, 23, 59, 59)), "31/12/99 23:59:59");
}

}  // namespace
