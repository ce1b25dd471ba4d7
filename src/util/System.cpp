/*
 * Asks the system for the program's path, the user and host names, file times and month names, and
 * answers a failed request with an empty string or MissingFileDate. ExeStamp ties the parts
 * together: ProgramPath gives the path, FileDateTime its modification time, and LocaleMonthName is
 * handed on as the source of month names. No result is cached, so every call asks again.
 */
#include "util/System.h"
#include "util/Calendar.h"

#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace glenvor {

std::string ProgramPath() {
  std::vector<char> buf(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts silently and adds no zero, so only a count below the buffer size proves the
    // path whole: exactly 256 bytes are fetched again with 512.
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
  // The strings of pw lie in scratch, which must live until pw_name is copied. An unknown user can
  // return 0 with found left null, hence the second test.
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

namespace {

// A locale object for LC_TIME from the environment, or the C locale.
class TimeLocale {
 public:
  TimeLocale() {
    loc_ = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    // loc_ stays null if even "C" fails; Item then gives an empty string.
    if (loc_ == static_cast<locale_t>(0))
      loc_ = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }
  ~TimeLocale() {
    if (loc_ != static_cast<locale_t>(0)) ::freelocale(loc_);
  }
  // A copy would free the same locale twice.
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

}  // namespace

double FileDateTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return MissingFileDate;
  std::tm local{};
  const std::time_t t = st.st_mtim.tv_sec;
  if (::localtime_r(&t, &local) == nullptr) return MissingFileDate;
  // tm counts years from 1900 and months from 0. Nanoseconds are cut, not rounded: 999999999 gives
  // 999 milliseconds.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
}

std::string LocaleMonthName(int month) {
  if (month < 1 || month > 12) return {};
  static const nl_item items[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                    ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  // The locale is freed at the end of this statement, so Item must return a copy and not the
  // pointer into it.
  return TimeLocale().Item(items[month - 1]);
}

std::string FormatExeStamp(const std::string& path, double dateTime,
                           const MonthNameSource& months) {
  return path + "(" + FormatStampDate(dateTime, months) + ")";
}

std::string ExeStamp() {
  const std::string path = ProgramPath();
  // With an empty path stat fails, and the stamp is built from MissingFileDate.
  return FormatExeStamp(path, FileDateTime(path), LocaleMonthName);
}

}  // namespace glenvor
