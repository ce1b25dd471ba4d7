/*
 * Converts between calendar dates and a day count held in a double, and formats that value as a
 * short stamp. Encoding and decoding share one epoch and one millisecond scale, so both must
 * change together. The whole part picks the day and the size of the fraction gives the time, also
 * for negative values. Decoding answers out-of-range input with zeroed fields, which the formatter
 * prints without failing.
 */
#include "util/Calendar.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace glenvor {

namespace {

namespace chr = std::chrono;

constexpr std::int64_t kMsPerDay = 86400000;
// Day 0 of the date-time.
constexpr chr::sys_days kDayZero = chr::year{1899} / chr::December / 30;
// 1 Jan 0001 and 31 Dec 9999 as date-times.
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kLastDay = 2958465;

chr::year_month_day Date(int year, int month, int day) {
  return {chr::year{year}, chr::month{static_cast<unsigned>(month)},
          chr::day{static_cast<unsigned>(day)}};
}

// Days since day 0 of a proleptic Gregorian date; a day past the month's
// end counts on into the next month.
std::int64_t DaysOf(const chr::year_month_day& date) {
  return (chr::sys_days(date) - kDayZero).count();
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

std::optional<double> DayNumber(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return {};
  const chr::year_month_day date = Date(year, month, day);
  // Without this check 30 February would count on into March instead of giving nothing.
  if (!date.ok()) return {};
  return static_cast<double>(DaysOf(date));
}

// Unlike DayNumber this checks nothing, so the month must already be 1 to 12.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int millisecond) {
  const double date = static_cast<double>(DaysOf(Date(year, month, day)));
  const double time =
      static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000LL + millisecond) /
      static_cast<double>(kMsPerDay);
  // Before day 0 the fraction still counts forward from midnight.
  return date < 0 ? date - time : date + time;
}

DateTimeParts DecodeDateTime(double dateTime) {
  DateTimeParts p;
  // The day of slack lets times within the first and last day through, and NaN or huge values stop
  // before the integer cast.
  if (!std::isfinite(dateTime) || dateTime < kFirstDay - 1.0 || dateTime > kLastDay + 1.0) return p;
  // Truncation goes toward zero: -1.25 gives day -1 and 21600000 ms, which is 29 Dec 1899 06:00.
  std::int64_t days = static_cast<std::int64_t>(std::trunc(dateTime));
  std::int64_t ms = std::llround(std::fabs(dateTime - static_cast<double>(days)) * kMsPerDay);
  // Rounding can fill the day: 1.9999999999 becomes day 2 at 00:00.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++days;
  }
  // Checked again because the slack or the carry can leave a day outside the calendar.
  if (days < kFirstDay || days > kLastDay) return p;
  const chr::year_month_day date{kDayZero + chr::days{days}};
  p.Year = static_cast<int>(date.year());
  p.Month = static_cast<int>(static_cast<unsigned>(date.month()));
  p.Day = static_cast<int>(static_cast<unsigned>(date.day()));
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

std::string FormatStampDate(double dateTime, const MonthNameSource& months) {
  const DateTimeParts p = DecodeDateTime(dateTime);
  // Month 0 (a date outside the calendar) has no name.
  const std::string month = p.Month >= 1 && months ? months(p.Month) : "";
  return std::to_string(p.Day) + "-" + month + "-" + TwoDigits(p.Year % 100) + " " +
         TwoDigits(p.Hour) + ":" + TwoDigits(p.Minute);
}

}  // namespace glenvor
