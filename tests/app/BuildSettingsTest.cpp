// glenvor-build --settings, run as a program in a folder of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/Deck.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "util/LineList.h"

using namespace glenvor;
using namespace glenvor::test;
namespace fs = std::filesystem;

namespace {

// Runs glenvor-build --settings on a talk in a temporary folder and follows the options both ways:
// what the settings file holds changes the page, and what the page was built with is stored in the
// file after it. Keys start with the source's base name, as in birdsTabClr, so one file can serve
// several talks. The tests read the effect from whole lines of the page, such as the button here,
// and from the settings file afterwards, so the wanted texts must match the fixture's style and
// template.
const char* const kShowAllButton =
    "<div width=110 class=next onclick='showAllAtOnce()'><img src='showall.jpg'></div>";

class BuildSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Put("style", kStyle);
    Put("template", kTemplate);
    Put("birds.txt", kDeck);
  }

  void Put(const std::string& name, const std::string& bytes) { dir.Put(name, bytes); }
  std::string Get(const std::string& name) { return dir.Get(name); }
  bool Has(const std::string& name) { return dir.Has(name); }
  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(GLENVOR_BUILD, args, dir.Path());
  }

  Lines Page() { return SplitLines(Get("birds.htm")); }
  // Compares whole lines, so a line that only contains the text does not count, and reads the page
  // anew at each call, so it sees the latest run.
  bool PageHas(const std::string& line) {
    const Lines page = Page();
    return std::find(page.begin(), page.end(), line) != page.end();
  }

  TempDir dir;
};

TEST_F(BuildSettingsTest, MissingFileWarnsThenHoldsTheOptionsOfThePage) {
  const ProgramRun r = Run({"--settings", "s.conf", "birds.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "glenvor-build: Warning\nThe configuration file \"s.conf\" cannot be found\n");
  EXPECT_FALSE(PageHas(kShowAllButton));
  EXPECT_TRUE(PageHas("<script>//start(0);</script>"));
  // A colour is stored as red + 256 * green + 65536 * blue: #FFFFBF is 255 + 65280 + 12517376 =
  // 12582911.
  EXPECT_EQ(Get("s.conf"),
            "birdsShowAll=FALSE\r\nbirdsAuto=FALSE\r\n"
            "birdsTabClr=14671839\r\nbirdsSlideClr=12582911\r\n");
}

TEST_F(BuildSettingsTest, StoredOptionsApplyByTheWindowsRules) {
  // With red in the lowest byte, 255 is pure red, #FF0000, and 65280 is 255 * 256, pure green.
  // Where a stored value is not taken, the wanted lines are those of a page built without
  // settings.
  const struct {
    const char* what;
    std::string stored;
    bool showAll;
    std::string autoLine, tabLine, slideLine;
  } cases[] = {
      {"all stored",
       "birdsShowAll=TRUE\nbirdsAuto=TRUE\nbirdsTabClr=255\n"
       "birdsSlideClr=65280\n",
       true, "<script>start(10);</script>", "<style>.t{color:#FF0000}", ".s{color:#00FF00}"},
      {"only TRUE counts", "birdsShowAll=true\nbirdsAuto=1\n", false,
       "<script>//start(0);</script>", "<style>.t{color:#DFDFDF}", ".s{color:#FFFFBF}"},
      {"0 and negatives not applied", "birdsTabClr=0\nbirdsSlideClr=-5\n", false,
       "<script>//start(0);</script>", "<style>.t{color:#DFDFDF}", ".s{color:#FFFFBF}"},
      {"other base name", "otherShowAll=TRUE\notherTabClr=255\n", false,
       "<script>//start(0);</script>", "<style>.t{color:#DFDFDF}", ".s{color:#FFFFBF}"},
  };
  for (const auto& c : cases) {
    // Written anew for each case, as the run before may have stored its own options there.
    Put("s.conf", c.stored);
    const ProgramRun r = Run({"--settings", "s.conf", "birds.txt"});
    EXPECT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(PageHas(kShowAllButton), c.showAll) << c.what;
    EXPECT_TRUE(PageHas(c.autoLine)) << c.what;
    EXPECT_TRUE(PageHas(c.tabLine)) << c.what;
    EXPECT_TRUE(PageHas(c.slideLine)) << c.what;
  }
}

TEST_F(BuildSettingsTest, CommandLineWinsAndTheFileKeepsItsOtherLines) {
  // my.talk.txt takes the keys of base name "my".
  Put("my.talk.txt", kDeck);
  Put("s.conf", "; options\nmyShowAll=TRUE  ;kept\nmyAuto=FALSE\nmyTabClr=255\n\nzz=1\n");
  const ProgramRun r = Run({"--settings", "s.conf", "--no-show-all", "--auto", "3",
                            "--slide-colour", "0000FF", "my.talk.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Lines page = SplitLines(Get("my.talk.htm"));
  EXPECT_EQ(std::count(page.begin(), page.end(), kShowAllButton), 0);
  EXPECT_EQ(std::count(page.begin(), page.end(), "<script>start(3);</script>"), 1);
  EXPECT_EQ(std::count(page.begin(), page.end(), "<style>.t{color:#FF0000}"), 1);
  EXPECT_EQ(std::count(page.begin(), page.end(), ".s{color:#0000FF}"), 1);
  // A changed line changes only in its value, so ;kept and the blanks before it stay. --auto 3
  // leaves TRUE and not the 3, and the new key goes to the end: blue FF is 255 * 65536 = 16711680.
  EXPECT_EQ(SplitLines(Get("s.conf")), (Lines{"; options", "myShowAll=FALSE  ;kept", "myAuto=TRUE",
                                              "myTabClr=255", "", "zz=1", "mySlideClr=16711680"}));
}

TEST_F(BuildSettingsTest, FileIsWrittenOnlyWhenSomethingChanged) {
  // Stored in a form the store would not write (LF endings, a blank).
  const std::string same =
      "birdsShowAll=FALSE\nbirdsAuto=FALSE \nbirdsTabClr=14671839\n"
      "birdsSlideClr=12582911\n";
  Put("s.conf", same);
  EXPECT_EQ(Run({"--settings", "s.conf", "birds.txt"}).status, 0);
  // Compared as bytes, since SplitLines would hide a rewrite that only changed the line endings.
  EXPECT_EQ(Get("s.conf"), same);

  // A build that writes no page stores nothing.
  Put("short.txt", "a\nb\n");
  const ProgramRun r = Run({"--settings", "new.conf", "short.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(Has("new.conf"));
}

TEST_F(BuildSettingsTest, NameWithoutDotIsAPathNotAnAlias) {
  const ProgramRun r = Run({"--settings", "prefs", "birds.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Get("prefs").find("birdsAuto=FALSE"), std::string::npos);
}

TEST_F(BuildSettingsTest, SettingsThatCannotBeReadOrWrittenFail) {
  // Every read of this file fails: nothing is built.
  fs::create_symlink("/proc/self/mem", dir.Path("bad.conf"));
  ProgramRun r = Run({"--settings", "bad.conf", "birds.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot open file bad.conf"), std::string::npos) << r.err;
  EXPECT_FALSE(Has("birds.htm"));

  // A folder in the file's place: the page is written, the settings fail.
  fs::create_directory(dir.Path("dir.conf"));
  r = Run({"--settings", "dir.conf", "birds.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot create file dir.conf (Is a directory)"), std::string::npos) << r.err;
  // The page is there because the settings are stored after it; the read failure above came before
  // it.
  EXPECT_TRUE(Has("birds.htm"));
  EXPECT_TRUE(fs::is_directory(dir.Path("dir.conf")));

  // An empty name is a usage error, with status 2, where the failures above give 1.
  r = Run({"--settings=", "birds.txt"});
  EXPECT_EQ(r.status, 2);
}

}  // namespace
