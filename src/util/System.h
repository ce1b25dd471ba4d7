#pragma once
// What the program asks of the operating system: its own path, the user
// and computer names, file dates and the locale's month names.

#include <string>

#include "util/Calendar.h"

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

// The last-write time of the file at path in local time, or
// MissingFileDate when no file is there.
double FileDateTime(const std::string& path);

// The user's locale (LC_TIME from the environment), "C" when it is unusable.
std::string LocaleMonthName(int month);

// path + "(" + FormatStampDate + ")", no blank before the parenthesis.
std::string FormatExeStamp(const std::string& path, double dateTime, const MonthNameSource& months);
// The running program's path and its file date in the user's locale.
std::string ExeStamp();

}  // namespace glenvor
