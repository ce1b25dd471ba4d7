// The sample talk printed to PDF by the real browser: a page or more per
// slide, and every slide's heading in the text.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/Eventually.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "util/Files.h"
#include "util/LineList.h"

using namespace glenvor;
using namespace glenvor::test;
namespace fs = std::filesystem;

namespace {

// The headings of the slides: the first line of each slide, after the
// line of six hyphens, slides parted by empty lines.
std::vector<std::string> SlideHeadings(const Lines& source) {
  std::vector<std::string> headings;
  bool inSlides = false, atStart = true;
  for (const auto& line : source) {
    if (!inSlides) {
      inSlides = line.rfind("------", 0) == 0;
      continue;
    }
    if (line.empty()) {
      atStart = true;
    } else if (atStart) {
      headings.push_back(line);
      atStart = false;
    }
  }
  return headings;
}

TEST(BuildPdf, EverySlideOfTheSampleTalkIsPrinted) {
  const TempDir dir;
  std::vector<std::string> names = {"Example.htm", "Example.pdf"};
  for (const auto& entry : fs::directory_iterator(GLENVOR_EXAMPLES)) {
    names.push_back(entry.path().filename().string());
    fs::copy(entry.path(), dir.Path(names.back()));
  }
  std::sort(names.begin(), names.end());
  const ProgramRun r = RunProgram(GLENVOR_BUILD, {"--pdf", "Example.txt"}, dir.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Done : Example.htm\nDone : Example.pdf\n");

  const std::vector<std::string> headings =
      SlideHeadings(SplitLines(ReadFileBytes(dir.Path("Example.txt"))));
  ASSERT_GE(headings.size(), 5u);
  const ProgramRun info = RunProgram("/usr/bin/pdfinfo", {"Example.pdf"}, dir.Path());
  ASSERT_EQ(info.status, 0) << info.err;
  const std::size_t at = info.out.find("Pages:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GE(std::stoul(info.out.substr(at + 6)), headings.size());

  const ProgramRun text = RunProgram("/usr/bin/pdftotext", {"Example.pdf", "-"}, dir.Path());
  ASSERT_EQ(text.status, 0) << text.err;
  for (const auto& heading : headings)
    EXPECT_NE(text.out.find(heading), std::string::npos) << heading;
  // Nothing of the print is left behind.
  EXPECT_EQ(dir.Names(), names);
}

// The program's children, as the system lists them.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; list >> child;) children.push_back(child);
  return children;
}

// A hangup while the browser prints ends the browser and every process it
// started before the program ends by the hangup, and nothing of the browser
// is left in the temporary folder; the page stays written.
TEST(BuildPdf, AHangupWhileTheBrowserPrintsLeavesNothingOfIt) {
  const TempDir dir;
  fs::copy(GLENVOR_EXAMPLES, dir.Path("talk"));
  fs::create_directory(dir.Path("tmp"));
  StartedProgram program(GLENVOR_BUILD, {"--pdf", "Example.txt"}, dir.Path("talk"),
                         {"", {"TMPDIR=" + dir.Path("tmp")}}, [] { ::signal(SIGHUP, SIG_DFL); });
  // The browser is the program's one child; looked for every few
  // milliseconds, as nothing tells when it starts.
  pid_t browser = 0;
  Eventually(
      [&] {
        const std::vector<pid_t> children = ChildrenOf(program.Pid());
        if (!children.empty()) browser = children.front();
        return browser != 0;
      },
      std::chrono::minutes(1));
  ASSERT_NE(browser, 0) << "the browser never began";
  ::kill(program.Pid(), SIGHUP);
  const ProgramRun r = program.Finish(120);
  EXPECT_EQ(r.signal, SIGHUP) << r.err;
  EXPECT_EQ(r.out, "Done : Example.htm\n");
  // No process of the browser's group is left.
  const bool left = ::kill(-browser, 0) == 0;
  EXPECT_FALSE(left);
  if (left) ::kill(-browser, SIGKILL);
  EXPECT_TRUE(fs::is_empty(dir.Path("tmp")));
  std::vector<std::string> want = {"Example.htm"}, names;
  for (const auto& entry : fs::directory_iterator(GLENVOR_EXAMPLES))
    want.push_back(entry.path().filename().string());
  for (const auto& entry : fs::directory_iterator(dir.Path("talk")))
    names.push_back(entry.path().filename().string());
  std::sort(want.begin(), want.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, want);
}

}  // namespace
