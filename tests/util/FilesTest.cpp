#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// The window's folder deleted under it: the side files are missing because
// their folder is, and the message says so rather than "no such file".
TEST(Files, AFileInADeletedCurrentFolderSaysWhy) {
  const std::string back = fs::current_path();
  {
    const test::TempDir dir;
    const std::string gone = dir.Path("gone");
    fs::create_directory(gone);
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    fs::remove(gone);
    try {
      ReadFileBytes("style");
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file style (the current folder was deleted)");
    }
    ASSERT_EQ(::chdir(back.c_str()), 0);
    // A file missing from a folder that is there is told as before.
    try {
      ReadFileBytes(dir.Path("style"));
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.Path("style"));
    }
  }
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

// The kernel's rule for sticky folders anyone may write, for each link of
// a chain. Run as root: "other" is the user nobody.
TEST(Files, LinksInFoldersOthersMayWriteAreFollowedOnlyWhenTheUsersOwn) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody";
  const uid_t me = ::geteuid(), other = nobody->pw_uid;
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a shared folder", 01777, me, other, false},
      {"the user's own link there", 01777, other, me, true},
      {"the folder owner's link there", 01777, other, other, true},
      // A folder a group shares: another member may swap the page for a
      // link to any file of the user's.
      {"sticky, and the group may write", 01775, me, other, false},
      {"everyone may write, not sticky", 0777, me, other, false},
      {"the group may write, not sticky", 0775, me, other, false},
      {"the folder owner's link, the group may write", 0775, other, other, false},
      {"the user's own link where the group may write", 0775, other, me, true},
      {"only its owner may write the folder", 0755, me, other, true},
  };
  for (const Case& c : cases) {
    const test::TempDir dir;
    const std::string shared = dir.Path("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, static_cast<gid_t>(-1)), 0);
    dir.Put("target", "x");
    fs::create_symlink(dir.Path("target"), shared + "/link");
    ASSERT_EQ(::lchown((shared + "/link").c_str(), c.linkOwner, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(MayFollowLink(shared + "/link"), c.followed) << c.what;
    // Reached through a link of the user's own in a plain folder: the same.
    fs::create_symlink(shared + "/link", dir.Path("mine"));
    EXPECT_EQ(MayFollowLink(dir.Path("mine")), c.followed) << c.what << ", through a chain";
    EXPECT_TRUE(MayFollowLink(dir.Path("target"))) << "no link";
  }
}

TEST(Files, OnlyTheUsersOwnPermissionBitsArePassedOn) {
  struct stat old {};
  old.st_uid = ::geteuid();
  old.st_mode = S_IFREG | 06777;
  EXPECT_EQ(InheritedMode(old), std::optional<mode_t>(0777));
  old.st_mode = S_IFREG | 01640;
  EXPECT_EQ(InheritedMode(old), std::optional<mode_t>(0640));
  old.st_uid = ::geteuid() + 1;
  EXPECT_EQ(InheritedMode(old), std::nullopt);
}

TEST(Files, AFolderLockWaitIsBoundedAndTellsItsTime) {
  const test::TempDir dir;
  const int other = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::vector<std::chrono::milliseconds> told;
  {
    const FolderLock lock(dir.Path(), std::chrono::milliseconds(50),
                          [&](std::chrono::milliseconds waited) { told.push_back(waited); });
    EXPECT_FALSE(lock.Held());
  }
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_LT(told.back(), std::chrono::milliseconds(50));
  // Let go while waiting: taken, and held until the object goes.
  {
    const FolderLock lock(dir.Path(), std::chrono::seconds(30),
                          [&](std::chrono::milliseconds) { ::flock(other, LOCK_UN); });
    EXPECT_TRUE(lock.Held());
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  }
  ::close(other);
}

}  // namespace
