// glenvor-build --settings, run as a program in a folder of its own.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

#include "util/Files.h"
#include "util/LineList.h"

using namespace glenvor;
namespace fs = std::filesystem;

namespace {

const char* const kSource = "<H1>Birds</H1>\n------\nRobins\nsmall\nbold\n\nWrens\ntiny\n";
const char* const kShowAllButton =
    "<div width=110 class=next onclick='showAllAtOnce()'><img src='showall.jpg'></div>";

struct RunResult {
  int status = -1;
  std::string out, err;
};

class BuildSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("glenvor-build-settings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Put("style", "body { background: #@SCLR@ }\n");
    Put("template",
        "<html><style>@STYLE@</style>\nauto:@AUTO@go(@DELAY@)\n"
        "tab:@TCLR@ slide:@SCLR@\n");
    Put("birds.txt", kSource);
  }
  void TearDown() override { fs::remove_all(dir); }

  void Put(const std::string& name, const std::string& bytes) {
    WriteFileBytes((dir / name).string(), bytes);
  }
  std::string Get(const std::string& name) { return ReadFileBytes((dir / name).string()); }
  bool Has(const std::string& name) { return fs::exists(dir / name); }

  RunResult Run(const std::vector<std::string>& args) {
    std::string cmd = "cd '" + dir.string() + "' && '" GLENVOR_BUILD "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >out.log 2>err.log";
    RunResult r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Get("out.log");
    r.err = Get("err.log");
    fs::remove(dir / "out.log");
    fs::remove(dir / "err.log");
    return r;
  }

  Lines Page() { return SplitLines(Get("birds.htm")); }
  bool PageHas(const std::string& line) {
    const Lines page = Page();
    return std::find(page.begin(), page.end(), line) != page.end();
  }

  fs::path dir;
};

TEST_F(BuildSettingsTest, MissingFileWarnsThenHoldsTheOptionsOfThePage) {
  const RunResult r = Run({"--settings", "s.conf", "birds.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Warning\nThe configuration file \"s.conf\" cannot be found\n");
  EXPECT_FALSE(PageHas(kShowAllButton));
  EXPECT_TRUE(PageHas("auto://go(0)"));
  EXPECT_EQ(Get("s.conf"),
            "birdsShowAll=FALSE\r\nbirdsAuto=FALSE\r\n"
            "birdsTabClr=14671839\r\nbirdsSlideClr=12582911\r\n");
}

TEST_F(BuildSettingsTest, StoredOptionsApplyByTheWindowsRules) {
  const struct {
    const char* what;
    std::string stored;
    bool showAll;
    std::string autoLine, colourLine;
  } cases[] = {
      {"all stored",
       "birdsShowAll=TRUE\nbirdsAuto=TRUE\nbirdsTabClr=255\n"
       "birdsSlideClr=65280\n",
       true, "auto:go(10)", "tab:FF0000 slide:00FF00"},
      {"only TRUE counts", "birdsShowAll=true\nbirdsAuto=1\n", false, "auto://go(0)",
       "tab:DFDFDF slide:FFFFBF"},
      {"0 and negatives not applied", "birdsTabClr=0\nbirdsSlideClr=-5\n", false, "auto://go(0)",
       "tab:DFDFDF slide:FFFFBF"},
      {"other base name", "otherShowAll=TRUE\notherTabClr=255\n", false, "auto://go(0)",
       "tab:DFDFDF slide:FFFFBF"},
  };
  for (const auto& c : cases) {
    Put("s.conf", c.stored);
    const RunResult r = Run({"--settings", "s.conf", "birds.txt"});
    EXPECT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(PageHas(kShowAllButton), c.showAll) << c.what;
    EXPECT_TRUE(PageHas(c.autoLine)) << c.what;
    EXPECT_TRUE(PageHas(c.colourLine)) << c.what;
  }
}

TEST_F(BuildSettingsTest, CommandLineWinsAndTheFileKeepsItsOtherLines) {
  // my.talk.txt takes the keys of base name "my".
  Put("my.talk.txt", kSource);
  Put("s.conf", "; options\nmyShowAll=TRUE  ;kept\nmyAuto=FALSE\nmyTabClr=255\n\nzz=1\n");
  const RunResult r = Run({"--settings", "s.conf", "--no-show-all", "--auto", "3", "--slide-colour",
                           "0000FF", "my.talk.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Lines page = SplitLines(Get("my.talk.htm"));
  EXPECT_EQ(std::count(page.begin(), page.end(), kShowAllButton), 0);
  EXPECT_EQ(std::count(page.begin(), page.end(), "auto:go(3)"), 1);
  EXPECT_EQ(std::count(page.begin(), page.end(), "tab:FF0000 slide:0000FF"), 1);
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
  EXPECT_EQ(Get("s.conf"), same);

  // A build that writes no page stores nothing.
  Put("short.txt", "a\nb\n");
  const RunResult r = Run({"--settings", "new.conf", "short.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(Has("new.conf"));
}

TEST_F(BuildSettingsTest, NameWithoutDotIsAPathNotAnAlias) {
  const RunResult r = Run({"--settings", "prefs", "birds.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Get("prefs").find("birdsAuto=FALSE"), std::string::npos);
}

TEST_F(BuildSettingsTest, SettingsThatCannotBeReadOrWrittenFail) {
  // Every read of this file fails: nothing is built.
  fs::create_symlink("/proc/self/mem", dir / "bad.conf");
  RunResult r = Run({"--settings", "bad.conf", "birds.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot open file bad.conf"), std::string::npos) << r.err;
  EXPECT_FALSE(Has("birds.htm"));

  // A folder in the file's place: the page is written, the settings fail.
  fs::create_directory(dir / "dir.conf");
  r = Run({"--settings", "dir.conf", "birds.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot create file dir.conf"), std::string::npos) << r.err;
  EXPECT_TRUE(Has("birds.htm"));
  EXPECT_TRUE(fs::is_directory(dir / "dir.conf"));

  r = Run({"--settings=", "birds.txt"});
  EXPECT_EQ(r.status, 2);
}

}  // namespace
