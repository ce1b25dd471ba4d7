#pragma once
// The date-time value: days since 30 December 1899 at 00:00, the fraction
// being the time of day; the calendar dates it counts and its text form.

#include <functional>
#include <optional>
#include <string>

namespace glenvor {

// The date-time of a file that does not exist.
inline constexpr double MissingFileDate = -700000.0;

struct DateTimeParts {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The day number of a date from 1 Jan 0001 to 31 Dec 9999; nothing for a
// day the month lacks or a date outside those years.
std::optional<double> DayNumber(int year, int month, int day);

double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
// Days outside 1 Jan 0001 .. 31 Dec 9999 (MissingFileDate among them) give
// all fields 0.
DateTimeParts DecodeDateTime(double dateTime);

// The short name of a month 1..12.
using MonthNameSource = std::function<std::string(int month)>;
// "d-mmm-yy hh:nn": day without leading zero, short month name, two-digit
// year, hours and minutes. A date outside the calendar gives "0--00 00:00".
std::string FormatStampDate(double dateTime, const MonthNameSource& months);

}  // namespace glenvor
