#include "util/System.h"

#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "util/LineList.h"
#include "util/TextUtil.h"

namespace glenvor {

std::string ProgramPath() {
  std::vector<char> buf(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size())
      return std::string(buf.data(), static_cast<std::size_t>(n));
    buf.resize(buf.size() * 2);  // possibly cut short: try a larger buffer
  }
}

namespace {
// Names are fetched into buffers of these sizes, terminating zero included.
constexpr std::size_t kUserNameBuffer = 21;
constexpr std::size_t kComputerNameBuffer = 16;
}  // namespace

std::string NetUserName() {
  char buf[kUserNameBuffer];
  const int rc = ::getlogin_r(buf, sizeof buf);
  if (rc == 0 && std::memchr(buf, 0, sizeof buf) != nullptr) return buf;
  if (rc == ERANGE) return {};  // the logged-on name is too long
  // No login session (a service, a container): the user running us.
  struct passwd pw {};
  struct passwd* found = nullptr;
  std::vector<char> scratch(16384);
  if (::getpwuid_r(::geteuid(), &pw, scratch.data(), scratch.size(), &found) != 0 ||
      found == nullptr || pw.pw_name == nullptr)
    return {};
  const std::size_t len = std::strlen(pw.pw_name);
  if (len >= kUserNameBuffer) return {};
  return std::string(pw.pw_name, len);
}

std::string LocalComputerName() {
  char buf[kComputerNameBuffer];
  if (::gethostname(buf, sizeof buf) != 0) return {};
  // A name that fills the buffer may come back cut and unterminated.
  if (std::memchr(buf, 0, sizeof buf) == nullptr) return {};
  return buf;
}

// ---- Date-time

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

// A locale object for LC_TIME from the environment, or the C locale.
class TimeLocale {
 public:
  TimeLocale() {
    loc_ = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (loc_ == static_cast<locale_t>(0))
      loc_ = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }
  ~TimeLocale() {
    if (loc_ != static_cast<locale_t>(0)) ::freelocale(loc_);
  }
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;
  std::string Item(nl_item item) const {
    if (loc_ == static_cast<locale_t>(0)) return {};
    const char* s = ::nl_langinfo_l(item, loc_);
    return s ? s : "";
  }

 private:
  locale_t loc_;
};

// The first separator in a strftime format: a punctuation character that
// is not part of a conversion.
char FirstSeparator(const std::string& format, char fallback) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%') {
      ++i;
      if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
      continue;
    }
    if (std::ispunct(static_cast<unsigned char>(c))) return c;
  }
  return fallback;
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

double FileDateTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return MissingFileDate;
  std::tm local{};
  const std::time_t t = st.st_mtim.tv_sec;
  if (::localtime_r(&t, &local) == nullptr) return MissingFileDate;
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
}

std::string LocaleMonthName(int month) {
  if (month < 1 || month > 12) return {};
  static const nl_item items[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                    ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  return TimeLocale().Item(items[month - 1]);
}

std::string FormatStampDate(double dateTime, const MonthNameSource& months) {
  const DateTimeParts p = DecodeDateTime(dateTime);
  // Month 0 (a date outside the calendar) has no name.
  const std::string month = p.Month >= 1 && months ? months(p.Month) : "";
  return std::to_string(p.Day) + "-" + month + "-" + TwoDigits(p.Year % 100) + " " +
         TwoDigits(p.Hour) + ":" + TwoDigits(p.Minute);
}

std::string FormatExeStamp(const std::string& path, double dateTime,
                           const MonthNameSource& months) {
  return path + "(" + FormatStampDate(dateTime, months) + ")";
}

std::string ExeStamp() {
  const std::string path = ProgramPath();
  return FormatExeStamp(path, FileDateTime(path), LocaleMonthName);
}

std::string FormatDateTime(double dateTime, char dateSeparator, char timeSeparator) {
  const DateTimeParts p = DecodeDateTime(dateTime);
  return TwoDigits(p.Day) + dateSeparator + TwoDigits(p.Month) + dateSeparator +
         TwoDigits(p.Year % 100) + " " + TwoDigits(p.Hour) + timeSeparator + TwoDigits(p.Minute) +
         timeSeparator + TwoDigits(p.Second);
}

char LocaleDateSeparator() { return FirstSeparator(TimeLocale().Item(D_FMT), '/'); }

char LocaleTimeSeparator() { return FirstSeparator(TimeLocale().Item(T_FMT), ':'); }

// ---- Aliases

std::string DefaultAliasFile() {
  const std::string program = ProgramPath();
  const std::size_t slash = program.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
  return dir + "/glenvor.aliases";
}

std::string AliasPath(const std::string& name, const std::string& aliasFile) {
  std::string text;
  try {
    text = ReadFileBytes(aliasFile);
  } catch (const FileError&) {
    throw AliasError("The alias file \"" + aliasFile + "\" cannot be read, so the alias \"" + name +
                     "\" is not configured");
  }
  const std::string wanted = Trim(name);
  for (const std::string& line : SplitLines(text)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (!SameTextAscii(Trim(std::string_view(line).substr(0, eq)), wanted)) continue;
    std::string dir = Trim(std::string_view(line).substr(eq + 1));
    if (dir.empty())
      throw AliasError("The alias \"" + name + "\" has no directory in \"" + aliasFile + "\"");
    return dir;
  }
  throw AliasError("The alias \"" + name + "\" is not configured in \"" + aliasFile + "\"");
}

}  // namespace glenvor
