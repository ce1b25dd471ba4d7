#include "util/Calendar.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace glenvor {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// Day 0 (30 Dec 1899) counted from 1 Jan 1970.
constexpr std::int64_t kEpochOffset = 25569;
// 1 Jan 0001 and 31 Dec 9999 as date-times.
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kLastDay = 2958465;

// Days since 1 Jan 1970 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int millisecond) {
  const double date = static_cast<double>(DaysFromCivil(year, month, day) + kEpochOffset);
  const double time =
      static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000LL + millisecond) /
      static_cast<double>(kMsPerDay);
  // Before day 0 the fraction still counts forward from midnight.
  return date < 0 ? date - time : date + time;
}

DateTimeParts DecodeDateTime(double dateTime) {
  DateTimeParts p;
  if (!std::isfinite(dateTime) || dateTime < kFirstDay - 1.0 || dateTime > kLastDay + 1.0) return p;
  std::int64_t days = static_cast<std::int64_t>(std::trunc(dateTime));
  std::int64_t ms = std::llround(std::fabs(dateTime - static_cast<double>(days)) * kMsPerDay);
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++days;
  }
  if (days < kFirstDay || days > kLastDay) return p;
  CivilFromDays(days - kEpochOffset, p.Year, p.Month, p.Day);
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

std::string FormatDateTime(double dateTime, char dateSeparator, char timeSeparator) {
  const DateTimeParts p = DecodeDateTime(dateTime);
  return TwoDigits(p.Day) + dateSeparator + TwoDigits(p.Month) + dateSeparator +
         TwoDigits(p.Year % 100) + " " + TwoDigits(p.Hour) + timeSeparator + TwoDigits(p.Minute) +
         timeSeparator + TwoDigits(p.Second);
}

}  // namespace glenvor
