#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "support/TempDir.h"
#include "util/Files.h"

using namespace glenvor;
namespace fs = std::filesystem;

namespace {

TEST(Files, BytesReadUnchanged) {
  const test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  dir.Put("all.bin", bytes);
  EXPECT_EQ(ReadFileBytes(dir.Path("all.bin")), bytes);
  EXPECT_TRUE(FileExists(dir.Path("all.bin")));
  fs::create_symlink("all.bin", dir.Path("link"));
  EXPECT_EQ(ReadFileBytes(dir.Path("link")), bytes);
}

// Only a regular file is read; anything else is refused at once, without
// waiting on a FIFO or reading a device. The device is a private node
// (only root may make one).
TEST(Files, FailuresNameTheFile) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;  // nothing: the file is missing
    std::string reason;                                 // told in the message
    int error;                                          // told beside it
    std::string told;                                   // what glenvor-build says after the message
    bool needsRoot;
  };
  const Case cases[] = {
      {"missing", {}, "", ENOENT, " (No such file or directory)", false},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "", EISDIR,
       " (Is a directory)", false},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
       " (not a regular file)", 0, "", false},
      {"a link to a FIFO",
       [](const std::string& p) {
         ASSERT_EQ(::mkfifo((p + ".fifo").c_str(), 0666), 0);
         fs::create_symlink(p + ".fifo", p);
       },
       " (not a regular file)", 0, "", false},
      {"a device",
       [](const std::string& p) {
         ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
       },
       " (not a regular file)", 0, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;
    const test::TempDir dir;
    const std::string path = dir.Path("input");
    if (c.make) c.make(path);
    try {
      ReadFileBytes(path);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + c.reason);
      EXPECT_EQ(e.Errno(), c.error);
      EXPECT_EQ(e.What(), FileError::Kind::Open);
      EXPECT_EQ(e.Path(), path);
      EXPECT_EQ(e.WithSystemReason(), e.what() + c.told);
    }
    EXPECT_THROW(OpenRegularFile(path), FileError);
  }
  const test::TempDir dir;
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_FALSE(FileExists(dir.Path("missing")));
}

TEST(Files, IdentityFollowsLinksAndNames) {
  const test::TempDir dir;
  dir.Put("a", "x");
  dir.Put("b", "x");
  fs::create_hard_link(dir.Path("a"), dir.Path("hard"));
  fs::create_symlink("a", dir.Path("soft"));
  const auto a = IdOf(dir.Path("a"));
  ASSERT_TRUE(a);
  EXPECT_EQ(IdOf(dir.Path("hard")), a);
  EXPECT_EQ(IdOf(dir.Path("soft")), a);
  EXPECT_NE(IdOf(dir.Path("b")), a);
  EXPECT_FALSE(IdOf(dir.Path("missing")));
  EXPECT_FALSE(IdOf(""));
  const int fd = OpenRegularFile(dir.Path("soft"));
  EXPECT_EQ(IdOf(fd), a);
  ::close(fd);
}

TEST(Files, AFolderLockMakesOthersWait) {
  const test::TempDir dir;
  const int other = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  {
    const FolderLock lock(dir.Path());
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  }
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});  // nothing added
}

}  // namespace
