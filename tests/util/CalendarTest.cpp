/*
 * Checks the conversion between calendar dates and day counts, where day 0 is 1899-12-30 and the
 * fraction is the time of day, in both directions and at both ends of the years 1 to 9999.
 */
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
  // The last millisecond of a day must not round up into the 16th.
  const DateTimeParts p = DecodeDateTime(EncodeDateTime(2004, 11, 15, 23, 59, 59, 999));
  EXPECT_EQ(std::vector<int>({p.Day, p.Hour, p.Minute, p.Second, p.Millisecond}),
            std::vector<int>({15, 23, 59, 59, 999}));
  // -693594 and 2958466 lie one day beyond each end; Month 0 marks a value that is no date.
  for (double outside : {MissingFileDate, -693594.0, 2958466.0, 1e300})
    EXPECT_EQ(DecodeDateTime(outside).Month, 0) << outside;
}

TEST(DayNumber, CountsFromTheEndOf1899) {
  // value() throws on an empty result, so a wrongly refused date fails the test.
  const auto day = [](int y, int m, int d) { return DayNumber(y, m, d).value(); };
  EXPECT_EQ(day(1899, 12, 30), 0.0);
  EXPECT_EQ(day(1900, 1, 1), 2.0);
  EXPECT_EQ(day(2000, 1, 1), 36526.0);
  EXPECT_EQ(day(2000, 3, 1) - day(2000, 2, 28), 2.0);  // 2000 is a leap year
  EXPECT_EQ(day(1900, 3, 1) - day(1900, 2, 28), 1.0);  // 1900 is not
  EXPECT_EQ(day(1, 1, 1), -693593.0);
  EXPECT_EQ(day(9999, 12, 31), 2958465.0);
  // Days the month lacks and dates outside the years 1 to 9999.
  const int none[][3] = {{2001, 2, 29}, {1999, 4, 31}, {2000, 13, 1}, {2000, 0, 1},
                         {2000, 1, 0},  {0, 12, 31},   {10000, 1, 1}};
  for (const auto& d : none)
    EXPECT_FALSE(DayNumber(d[0], d[1], d[2])) << d[0] << "-" << d[1] << "-" << d[2];
}

}  // namespace
