/*
 * Checks the stamp text that joins a program path with a date, the month names of the locale, the
 * last write time of a file, and the names of program, computer and user. Times travel as doubles
 * built by EncodeDateTime, with MissingFileDate standing for a file that has none. The file tests
 * write into a temporary folder, and the locale test changes the process environment and then puts
 * it back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "support/TempDir.h"
#include "util/Calendar.h"
#include "util/Files.h"
#include "util/System.h"

using namespace glenvor;
using glenvor::test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Takes months from 1 to 12 without a check; 0 would read before the table.
std::string EnglishMonth(int m) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return names[m - 1];
}

TEST(ExeStamp, FormatsDayMonthYearAndTime) {
  // The day has no leading zero, the year keeps two digits and seconds are cut, not rounded:
  // 0:00:59 prints as 00:00.
  const struct {
    double when;
    std::string want;
  } cases[] = {
      {EncodeDateTime(2004, 3, 5, 14, 7), "/opt/g/glenvor(5-Mar-04 14:07)"},
      {EncodeDateTime(2004, 11, 15, 9, 5), "/opt/g/glenvor(15-Nov-04 09:05)"},
      {EncodeDateTime(2000, 1, 31, 0, 0, 59), "/opt/g/glenvor(31-Jan-00 00:00)"},
      {MissingFileDate, "/opt/g/glenvor(0--00 00:00)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatExeStamp("/opt/g/glenvor", c.when, EnglishMonth), c.want);

  const std::string stamp = ExeStamp();
  // With start position 0, rfind can match only at the very beginning, so this is a prefix test.
  EXPECT_EQ(stamp.rfind(ProgramPath() + "(", 0), 0u) << stamp;
  EXPECT_EQ(stamp.back(), ')');
}

TEST(Locale, TheCLocaleGivesEnglishNames) {
  const char* old = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(LocaleMonthName(3), "Mar");
  EXPECT_EQ(LocaleMonthName(12), "Dec");
  EXPECT_EQ(LocaleMonthName(0), "");
  // An unset variable differs from an empty one, so it has to be removed again.
  if (old)
    ::setenv("LC_ALL", saved.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

class SystemFileTest : public ::testing::Test {
 protected:
  test::TempDir temp;
  // Initialised from temp, which must therefore stay declared above it.
  fs::path dir = temp.Path();
};

TEST_F(SystemFileTest, FileDateTimeIsTheLocalLastWriteTime) {
  const std::string file = (dir / "f.txt").string();
  WriteFileBytes(file, "x");
  std::tm local{};
  // tm counts years from 1900 and months from 0, so 104 and 2 mean March 2004; the -1 below lets
  // mktime work out daylight saving.
  local.tm_year = 104, local.tm_mon = 2, local.tm_mday = 5;
  local.tm_hour = 14, local.tm_min = 7, local.tm_sec = 30, local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_DOUBLE_EQ(FileDateTime(file), EncodeDateTime(2004, 3, 5, 14, 7, 30));
  EXPECT_EQ(FormatStampDate(FileDateTime(file), EnglishMonth), "5-Mar-04 14:07");

  EXPECT_EQ(FileDateTime((dir / "missing").string()), MissingFileDate);
  EXPECT_EQ(FileDateTime(dir.string()), MissingFileDate);  // a folder
}

TEST(SystemNames, MatchTheSystem) {
  EXPECT_EQ(ProgramPath(), fs::canonical("/proc/self/exe").string());

  char host[256] = {};
  // The last byte is held back so that the name stays terminated.
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const std::string real = host;
  // A name of more than 15 characters gives an empty string, not a shortened one.
  EXPECT_EQ(LocalComputerName(), real.size() <= 15 ? real : "");

  const std::string user = NetUserName();
  EXPECT_LE(user.size(), 20u);
  EXPECT_FALSE(user.empty());  // someone runs the tests
}

}  // namespace
