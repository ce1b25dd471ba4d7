// Runs the glenvor-build program in a folder of its own and checks what it
// prints, its exit status and the files it leaves.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "util/Files.h"
#include "util/LineList.h"

namespace fs = std::filesystem;
using glenvor::ReadFileBytes;
using glenvor::WriteFileBytes;

namespace {

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

const char* const kSource = "<H1>Birds</H1>\n------\nRobins\nSmall and bold\n\nThe end\n";

class BuildCli : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/glenvor-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const std::string& name, const std::string& bytes) {
    WriteFileBytes((dir_ / name).string(), bytes);
  }
  std::string Get(const std::string& name) { return ReadFileBytes((dir_ / name).string()); }
  bool Exists(const std::string& name) { return fs::exists(dir_ / name); }
  void PutSideFiles() {
    Put("style", ".tab{background:#@TCLR@}\n.slide{background:#@SCLR@}\n");
    Put("template", "<style>@STYLE@</style>\n<script>@AUTO@go(@DELAY@);</script>\n");
  }

  Outcome Run(const std::vector<std::string>& args) {
    const std::string out = (dir_ / ".out").string();
    const std::string err = (dir_ / ".err").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, 1);
      ::dup2(e, 2);
      std::vector<char*> argv{const_cast<char*>(GLENVOR_BUILD)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(GLENVOR_BUILD, argv.data());
      ::_exit(127);
    }
    Outcome r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFileBytes(out);
    r.err = ReadFileBytes(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  fs::path dir_;
};

}  // namespace

TEST_F(BuildCli, WritesEachPageWithBackup) {
  PutSideFiles();
  Put("birds.txt", kSource);
  Put("my.talk.txt", kSource);
  fs::create_directory(dir_ / "sub");
  Put("sub/deep.txt", kSource);
  Put("birds.htm", "old page");

  const Outcome r = Run({"birds.txt", "my.talk.txt", "sub/deep.txt"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "Done : birds.htm\nDone : my.talk.htm\nDone : sub/deep.htm\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Get("birds.BAK"), "old page");
  const std::string page = Get("birds.htm");
  const std::string top =
      "<style>.tab{background:#DFDFDF}\r\n.slide{background:#FFFFBF}\r\n"
      "</style>\r\n<script>//go(0);</script>\r\n<H1>Birds</H1>\r\n";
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
      {{"--auto", "abc"}, {"<script>go(10);</script>"}},
      {{"--auto", " 7"}, {"<script>go(7);</script>"}},
      {{"--auto=$1A"}, {"<script>go(26);</script>"}},
      {{"--show-all"}, {"onclick='showAllAtOnce()'", "//go(0);"}},
      {{"--tab-colour", "#102030", "--slide-colour", "a0b0c0"}, {"#102030}", "#A0B0C0}"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("birds.txt");
    const Outcome r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string page = Get("birds.htm");
    for (const auto& text : c.expected) EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

TEST_F(BuildCli, PagesNotWrittenExitWithOne) {
  Put("short.txt", "a\nb\nc\nd\n");
  Put("birds.txt", kSource);
  Put("heading.txt", "1\n2\n3\n4\n5\n6\n7\n");

  // No side files yet: every page fails, each with its own message.
  Outcome r = Run({"short.txt", "missing.txt", "birds.txt"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Not enough text to create a presentation from\n"
            "Cannot open file missing.txt\n"
            "Cannot open file style\n");

  PutSideFiles();
  fs::create_directory(dir_ / "folder.htm");
  Put("folder.txt", kSource);
  r = Run({"folder.txt", "heading.txt", "short.txt"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Done : heading.htm\n");
  EXPECT_EQ(r.err,
            "Cannot create file folder.htm\n"
            "This seems to be all heading!\n"
            "Expecting six hyphens between heading and slide 1\n"
            "Not enough text to create a presentation from\n");
  EXPECT_FALSE(Exists("short.htm"));

  // A heading that runs out is only an alert: the page is written.
  r = Run({"heading.txt"});
  EXPECT_EQ(r.code, 0);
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
    const Outcome r = Run(args);
    EXPECT_EQ(r.code, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("glenvor-build: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nUsage: glenvor-build"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(Exists("birds.htm"));

  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: glenvor-build", 0), 0u);
  EXPECT_EQ(help.err, "");
}

TEST_F(BuildCli, SourceNamedLikeAnOptionAfterDoubleDash) {
  PutSideFiles();
  Put("-odd.txt", kSource);
  const Outcome r = Run({"--", "-odd.txt"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Exists("-odd.htm"));
}
