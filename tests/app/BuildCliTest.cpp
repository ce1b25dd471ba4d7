// Runs the glenvor-build program in a folder of its own and checks what it
// prints, its exit status and the files it leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Deck.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace glenvor::test;

namespace {

class BuildCli : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& bytes) { dir_.Put(name, bytes); }
  std::string Get(const std::string& name) { return dir_.Get(name); }
  bool Exists(const std::string& name) { return dir_.Has(name); }
  void PutSideFiles() {
    Put("style", kStyle);
    Put("template", kTemplate);
  }
  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(GLENVOR_BUILD, args, dir_.Path());
  }

  TempDir dir_;
};

const char* const kSource = kDeck;

}  // namespace

TEST_F(BuildCli, WritesEachPageWithBackup) {
  PutSideFiles();
  Put("birds.txt", kSource);
  Put("my.talk.txt", kSource);
  fs::create_directory(dir_.Path("sub"));
  Put("sub/deep.txt", kSource);
  Put("birds.htm", "old page");

  const ProgramRun r = Run({"birds.txt", "my.talk.txt", "sub/deep.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Done : birds.htm\nDone : my.talk.htm\nDone : sub/deep.htm\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Get("birds.BAK"), "old page");
  const std::string page = Get("birds.htm");
  const std::string top =
      "<html><head><title>Birds</title>\r\n<style>.t{color:#DFDFDF}\r\n.s{color:#FFFFBF}\r\n"
      "</style>\r\n<script>//start(0);</script>\r\n</head><body>\r\n<H1>Birds</H1>\r\n";
  EXPECT_EQ(page.substr(0, top.size()), top);
  EXPECT_EQ(page.substr(page.size() - 9), "</form>\r\n");
  EXPECT_EQ(page.find("showAllAtOnce"), std::string::npos);
  EXPECT_EQ(Get("my.talk.htm"), page);
  EXPECT_EQ(Get("sub/deep.htm"), page);
}

TEST_F(BuildCli, Options) {
  PutSideFiles();
  Put("birds.txt", kSource);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;  // texts the page must hold
  };
  const std::vector<Case> cases = {
      {{"--auto", "abc"}, {"<script>start(10);</script>"}},
      {{"--auto", " 7"}, {"<script>start(7);</script>"}},
      {{"--auto=$1A"}, {"<script>start(26);</script>"}},
      {{"--show-all"}, {"onclick='showAllAtOnce()'", "//start(0);"}},
      {{"--tab-colour", "#102030", "--slide-colour", "a0b0c0"}, {"#102030}", "#A0B0C0}"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("birds.txt");
    const ProgramRun r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = Get("birds.htm");
    for (const auto& text : c.expected) EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

TEST_F(BuildCli, PagesNotWrittenExitWithOne) {
  Put("short.txt", "a\nb\nc\nd\n");
  Put("birds.txt", kSource);
  Put("heading.txt", "1\n2\n3\n4\n5\n6\n7\n");

  // No side files yet: every page fails, each with its own message.
  ProgramRun r = Run({"short.txt", "missing.txt", "birds.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Not enough text to create a presentation from\n"
            "Cannot open file missing.txt\n"
            "Cannot open file style\n");

  PutSideFiles();
  fs::create_directory(dir_.Path("folder.htm"));
  Put("folder.txt", kSource);
  r = Run({"folder.txt", "heading.txt", "short.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Done : heading.htm\n");
  EXPECT_EQ(r.err,
            "Cannot create file folder.htm (Is a directory)\n"
            "This seems to be all heading!\n"
            "Expecting six hyphens between heading and slide 1\n"
            "Not enough text to create a presentation from\n");
  EXPECT_FALSE(Exists("short.htm"));

  // A heading that runs out is only an alert: the page is written.
  r = Run({"heading.txt"});
  EXPECT_EQ(r.status, 0);
}

TEST_F(BuildCli, UsageErrors) {
  PutSideFiles();
  Put("birds.txt", kSource);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--tab-colour", "12345", "birds.txt"},
      {"--slide-colour", "GG0000", "birds.txt"},
      {"--tab-colour", "##102030", "birds.txt"},
      {"--bogus", "birds.txt"},
      {"birds.txt", "--auto"},
      {"--show-all=yes", "birds.txt"},
  };
  for (const auto& args : cases) {
    const ProgramRun r = Run(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("glenvor-build: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nUsage: glenvor-build"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(Exists("birds.htm"));

  const ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: glenvor-build", 0), 0u);
  EXPECT_EQ(help.err, "");
}

TEST_F(BuildCli, SourceNamedLikeAnOptionAfterDoubleDash) {
  PutSideFiles();
  Put("-odd.txt", kSource);
  const ProgramRun r = Run({"--", "-odd.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists("-odd.htm"));
}
