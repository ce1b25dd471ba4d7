#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "util/AtomicFile.h"
#include "util/Files.h"

using namespace glenvor;
using glenvor::test::TempDir;
namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Pieces of every size the page gives: short lines, and pieces larger than
// the writer's block.
std::vector<std::string> Pieces() {
  std::vector<std::string> pieces;
  for (int i = 0; i < 5000; ++i) pieces.push_back("line " + std::to_string(i) + "\r\n");
  pieces.push_back(std::string(700 * 1024, 'x'));
  pieces.push_back("");
  for (int i = 0; i < 256; ++i) pieces.push_back(std::string(1, static_cast<char>(i)));
  pieces.push_back(std::string(256 * 1024, 'y'));
  pieces.push_back("end");
  return pieces;
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingElse) {
  const std::vector<std::string> pieces = Pieces();
  std::string whole;
  for (const auto& p : pieces) whole += p;
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an old file" : "a new file");
    const TempDir dir;
    if (existing) dir.Put("page.htm", "old page");
    AtomicFile file(dir.Path("page.htm"));
    for (const auto& p : pieces) file.Append(p);
    file.Finish();
    // Finished is complete but not yet in place.
    if (existing) {
      EXPECT_EQ(dir.Get("page.htm"), "old page");
    }
    ASSERT_EQ(dir.Names().size(), existing ? 2u : 1u);
    file.Commit();
    EXPECT_EQ(dir.Get("page.htm"), whole);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"page.htm"});
  }
}

TEST(AtomicFile, UnfinishedOrAbortedLeavesTheOldFile) {
  const TempDir dir;
  dir.Put("a.conf", "old");
  {
    AtomicFile file(dir.Path("a.conf"));
    file.Append("new");
    file.Finish();
  }  // released without Commit
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.conf"});
  AtomicFile file(dir.Path("a.conf"));
  file.Append("new");
  file.Abort();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.conf"});
  EXPECT_EQ(dir.Get("a.conf"), "old");
}

TEST(AtomicFile, KeepsTheModeOfTheFileItReplaces) {
  const TempDir dir;
  const mode_t saved = ::umask(027);
  {
    AtomicFile file(dir.Path("new"));
    file.Commit();
  }
  dir.Put("old", "x");
  fs::permissions(dir.Path("old"), fs::perms(0604));
  {
    AtomicFile file(dir.Path("old"));
    file.Append("y");
    file.Commit();
  }
  ::umask(saved);
  EXPECT_EQ(ModeOf(dir.Path("new")), 0640u);  // 0666 less the umask
  EXPECT_EQ(ModeOf(dir.Path("old")), 0604u);
  EXPECT_EQ(dir.Get("old"), "y");
}

TEST(AtomicFile, ALinkIsFollowedAndStays) {
  const TempDir dir;
  dir.Put("real/target.conf", "old");
  fs::create_directory(dir.Path("links"));
  fs::create_symlink("../real/target.conf", dir.Path("links/link.conf"));
  AtomicFile file(dir.Path("links/link.conf"));
  file.Append("new");
  file.Commit();
  EXPECT_TRUE(fs::is_symlink(dir.Path("links/link.conf")));
  EXPECT_EQ(dir.Get("real/target.conf"), "new");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"links", "real"}));
  EXPECT_EQ(fs::directory_iterator(dir.Path("real"))->path().filename(), "target.conf");

  // A link moved away before the commit (as a backup moves the old page)
  // leaves its file alone: the path gets a file of its own.
  AtomicFile again(dir.Path("links/link.conf"));
  again.Append("newer");
  fs::rename(dir.Path("links/link.conf"), dir.Path("links/link.BAK"));
  again.Commit();
  EXPECT_FALSE(fs::is_symlink(dir.Path("links/link.conf")));
  EXPECT_EQ(dir.Get("links/link.conf"), "newer");
  EXPECT_EQ(dir.Get("links/link.BAK"), "new");
}

TEST(AtomicFile, FailuresTellTheReasonAndLeaveNoTemporaryFile) {
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const TempDir&)> prepare;
    bool smallFileLimit;
    std::string reason;
  };
  const Case cases[] = {
      {"the folder is missing", "no/such.conf", [](const TempDir&) {}, false,
       "No such file or directory"},
      {"a folder stands in the file's place", "folder.htm",
       [](const TempDir& d) { fs::create_directory(d.Path("folder.htm")); }, false,
       "Is a directory"},
      {"a write fails", "big.htm", [](const TempDir& d) { d.Put("big.htm", "old page"); }, true,
       "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    c.prepare(dir);
    const std::vector<std::string> before = dir.Names();

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    if (c.smallFileLimit) small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
      AtomicFile file(dir.Path(c.name));
      file.Append(std::string(300 * 1024, 'z'));
      file.Commit();
    } catch (const FileError& e) {
      error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, "Cannot create file " + dir.Path(c.name) + " (" + c.reason + ")");
    EXPECT_EQ(dir.Names(), before);
    if (c.name == "big.htm") {
      EXPECT_EQ(dir.Get("big.htm"), "old page");
    }
  }
}

}  // namespace
