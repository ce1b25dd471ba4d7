#pragma once
// What the program asks of the operating system: its own path, the user
// and computer names, file dates, the locale's month names and the alias
// directories. Also the date-time value (days since 30 December 1899) and
// its two text forms.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace glenvor {

// The running program's full path (from /proc/self/exe); empty when the
// system does not tell.
std::string ProgramPath();

// The logged-on user's name, at most 20 characters; empty when it cannot
// be had or is longer.
std::string NetUserName();

// This computer's name, at most 15 characters; empty when it cannot be had
// or is longer.
std::string LocalComputerName();

// ---- Date-time: days since 30 Dec 1899 00:00; the fraction is the time.

// The date-time of a file that does not exist.
inline constexpr double MissingFileDate = -700000.0;

struct DateTimeParts {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
// Days outside 1 Jan 0001 .. 31 Dec 9999 (MissingFileDate among them) give
// all fields 0.
DateTimeParts DecodeDateTime(double dateTime);

// The last-write time of the file at path in local time, or
// MissingFileDate when no file is there.
double FileDateTime(const std::string& path);

// The short name of a month 1..12.
using MonthNameSource = std::function<std::string(int month)>;
// The user's locale (LC_TIME from the environment), "C" when it is unusable.
std::string LocaleMonthName(int month);

// "d-mmm-yy hh:nn": day without leading zero, short month name, two-digit
// year, hours and minutes. A date outside the calendar gives "0--00 00:00".
std::string FormatStampDate(double dateTime, const MonthNameSource& months);
// path + "(" + FormatStampDate + ")", no blank before the parenthesis.
std::string FormatExeStamp(const std::string& path, double dateTime, const MonthNameSource& months);
// The running program's path and its file date in the user's locale.
std::string ExeStamp();

// "dd/mm/yy hh:nn:ss" with the given date and time separators.
std::string FormatDateTime(double dateTime, char dateSeparator = '/', char timeSeparator = ':');
// The separators of the user's locale: the first punctuation in its date
// and time formats, "/" and ":" when they show none.
char LocaleDateSeparator();
char LocaleTimeSeparator();

// ---- Aliases: named directories, configured as name=directory lines in a
// plain file beside the program.

class AliasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// <program directory>/glenvor.aliases
std::string DefaultAliasFile();

// The directory configured for `name` (letter case ignored, first line
// wins). Throws AliasError when the file cannot be read, or when the name
// is not there or has an empty directory.
std::string AliasPath(const std::string& name, const std::string& aliasFile = DefaultAliasFile());

}  // namespace glenvor
