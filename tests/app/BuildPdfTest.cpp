// The sample talk printed to PDF by the real browser: a page or more per
// slide, and every slide's heading in the text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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

}  // namespace
