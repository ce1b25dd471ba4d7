// Finding the browser, the command line it prints a page with, and how a
// browser that fails or never finishes is dealt with (the printing itself
// is checked on the real browser in BuildPdfTest).

#include "app/cli/PdfPrint.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/cli/Process.h"
#include "support/TempDir.h"
#include "util/Files.h"

using namespace glenvor::cli;
using glenvor::FileError;

namespace {

TEST(PdfPrint, FileUrlEncodesEveryByteButTheSafeOnes) {
  EXPECT_EQ(FileUrl("/talks/a-b_c.d~/Page1.htm"), "file:///talks/a-b_c.d~/Page1.htm");
  EXPECT_EQ(FileUrl("/my talks/50%#?;\xC3\xA9\xFF.htm"),
            "file:///my%20talks/50%25%23%3F%3B%C3%A9%FF.htm");
}

TEST(PdfPrint, BrowserCommandOwnProfileAndSandboxOffOnlyForRoot) {
  const std::vector<std::string> common = {"--disable-gpu",
                                           "--no-first-run",
                                           "--disable-background-networking",
                                           "--disable-component-update",
                                           "--disable-sync",
                                           "--no-pdf-header-footer",
                                           "--user-data-dir=/tmp/p",
                                           "--print-to-pdf=/o/a.pdf",
                                           "file:///o/a.htm"};
  std::vector<std::string> user = {"/usr/bin/chromium", "--headless"};
  user.insert(user.end(), common.begin(), common.end());
  std::vector<std::string> root = {"/usr/bin/chromium", "--headless", "--no-sandbox"};
  root.insert(root.end(), common.begin(), common.end());
  EXPECT_EQ(BrowserCommand("/usr/bin/chromium", "file:///o/a.htm", "/o/a.pdf", "/tmp/p", false),
            user);
  EXPECT_EQ(BrowserCommand("/usr/bin/chromium", "file:///o/a.htm", "/o/a.pdf", "/tmp/p", true),
            root);
}

TEST(PdfPrint, FindsTheBrowserOnThePath) {
  const glenvor::test::TempDir dir;
  const auto program = [&](const std::string& name, mode_t mode) {
    dir.Put(name, "#!/bin/sh\n");
    ::chmod(dir.Path(name).c_str(), mode);
  };
  program("one/google-chrome", 0755);
  program("two/chromium-browser", 0755);
  program("two/chromium", 0644);  // not executable
  program("one/mybrowser", 0755);
  const std::string path = dir.Path("none") + ":" + dir.Path("one") + ":" + dir.Path("two");
  const struct {
    std::optional<std::string> chosen;
    std::string pathList;
    std::optional<std::string> want;
  } cases[] = {
      // chromium-browser comes before google-chrome, wherever they lie.
      {std::nullopt, path, dir.Path("two") + "/chromium-browser"},
      {std::nullopt, dir.Path("one"), dir.Path("one") + "/google-chrome"},
      {std::nullopt, dir.Path("none"), std::nullopt},
      {std::nullopt, "", std::nullopt},
      {"mybrowser", path, dir.Path("one") + "/mybrowser"},
      {dir.Path("one/mybrowser"), "", dir.Path("one/mybrowser")},
      {dir.Path("two/chromium"), path, std::nullopt},
      {"absent", path, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindBrowser(c.chosen, c.pathList), c.want) << c.chosen.value_or("(none)");
}

// What PrintToPdf threw, or "" when it printed.
std::string PrintFailure(const std::string& browser, const std::string& page,
                         const std::string& pdf, int timeoutMs = kPrintTimeoutMs) {
  try {
    PrintToPdf(browser, page, pdf, timeoutMs);
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

TEST(PdfPrint, ABrowserThatWritesNothingLeavesThePdfAsItWas) {
  const glenvor::test::TempDir dir;
  dir.Put("fails", "#!/bin/sh\necho 'no display here' >&2\nexit 3\n");
  dir.Put("silent", "#!/bin/sh\nexit 0\n");
  ::chmod(dir.Path("fails").c_str(), 0755);
  ::chmod(dir.Path("silent").c_str(), 0755);
  dir.Put("a.htm", "<p>page</p>");
  dir.Put("a.pdf", "old pdf");
  const struct {
    std::string browser, reason;
  } cases[] = {
      {dir.Path("fails"), dir.Path("fails") + " ended with status 3: no display here"},
      {dir.Path("silent"), dir.Path("silent") + " wrote no PDF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintFailure(c.browser, dir.Path("a.htm"), dir.Path("a.pdf")),
              "Cannot create file " + dir.Path("a.pdf") + " (" + c.reason + ")");
    EXPECT_EQ(dir.Get("a.pdf"), "old pdf");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.htm", "a.pdf", "fails", "silent"}));
  }
}

// A browser still at work when its time is up is stopped, and what it had
// written of the PDF goes with it.
TEST(PdfPrint, ABrowserPastItsTimeIsStoppedAndLeavesNothing) {
  const glenvor::test::TempDir dir;
  dir.Put("hangs",
          "#!/bin/sh\n"
          "for a; do case $a in --print-to-pdf=*) printf part > \"${a#--print-to-pdf=}\";; esac; "
          "done\n"
          "exec /bin/sleep 600\n");
  ::chmod(dir.Path("hangs").c_str(), 0755);
  dir.Put("a.htm", "<p>page</p>");
  dir.Put("a.pdf", "old pdf");
  EXPECT_EQ(
      PrintFailure(dir.Path("hangs"), dir.Path("a.htm"), dir.Path("a.pdf"), 200),
      "Cannot create file " + dir.Path("a.pdf") + " (" + dir.Path("hangs") + " did not finish)");
  EXPECT_EQ(dir.Get("a.pdf"), "old pdf");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.htm", "a.pdf", "hangs"}));
}

// Past its time a program is asked to end (SIGTERM); one that stays is
// killed once the grace is over, and is gone (reaped) when WaitProgram
// returns. The program says when its handler is in place, so the signal
// never comes before it.
TEST(WaitProgram, TermThenKillAfterTheGrace) {
  const glenvor::test::TempDir dir;
  dir.Put("stubborn",
          "#!/bin/bash\n"
          "trap 'echo TERM' TERM\n"
          "sleep 600 >/dev/null &\n"
          "echo \"ready $!\"\n"
          "while :; do wait; done\n");
  ::chmod(dir.Path("stubborn").c_str(), 0755);
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const pid_t pid = StartProgram({dir.Path("stubborn")}, out[1]);
  ::close(out[1]);
  ASSERT_GT(pid, 0);
  const auto line = [&] {
    std::string text;
    char ch = 0;
    while (::read(out[0], &ch, 1) == 1 && ch != '\n') text += ch;
    return text;
  };
  const std::string ready = line();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
  EXPECT_EQ(WaitProgram(pid, 0, 2000), std::nullopt);
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  EXPECT_EQ(line(), "TERM");                    // asked before it was killed
  ::kill(std::stoi(ready.substr(6)), SIGKILL);  // its sleep
  ::close(out[0]);
}

}  // namespace
