/*
 * Drives AtomicFile and the temporary-file helpers against real folders and compares what the file
 * system shows before and after a replacement. The order is Append, Finish, Commit; Commit may
 * also come straight after Append, or with nothing appended. Until Commit the old contents stay
 * readable, and releasing or aborting the object drops the new text. Several tests run once for
 * each entry of kKinds, because a named temporary file shows in the folder before Commit and an
 * anonymous one does not. Folder listings are compared whole, so one stray temporary file fails a
 * test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "util/AtomicFile.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/TempFiles.h"

using namespace glenvor;
using glenvor::test::TempDir;
namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const std::string& path) {
  // EXPECT is used because ASSERT needs a function that returns void; a failed stat is reported
  // and the test goes on.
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
  // Each byte value once, NUL included, so the pieces must be handled by length and not as C
  // strings.
  for (int i = 0; i < 256; ++i) pieces.push_back(std::string(1, static_cast<char>(i)));
  pieces.push_back(std::string(256 * 1024, 'y'));
  pieces.push_back("end");
  return pieces;
}

const AtomicFile::Temporary kKinds[] = {AtomicFile::Temporary::Anonymous,
                                        AtomicFile::Temporary::Named};

const char* KindName(AtomicFile::Temporary kind) {
  return kind == AtomicFile::Temporary::Anonymous ? "anonymous" : "named";
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingElse) {
  const std::vector<std::string> pieces = Pieces();
  std::string whole;
  for (const auto& p : pieces) whole += p;
  for (const auto kind : kKinds) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(KindName(kind)) +
                   (existing ? ", over an old file" : ", a new file"));
      const TempDir dir;
      if (existing) dir.Put("page.htm", "old page");
      const std::vector<std::string> before = dir.Names();
      AtomicFile file(dir.Path("page.htm"), kind);
      for (const auto& p : pieces) file.Append(p);
      file.Finish();
      // Finished is complete but not yet in place; an anonymous file has no
      // name at all until then.
      if (existing) {
        EXPECT_EQ(dir.Get("page.htm"), "old page");
      }
      const std::vector<std::string> finished = dir.Names();
      if (kind == AtomicFile::Temporary::Anonymous) {
        EXPECT_EQ(finished, before);
      } else {
        // ASSERT, because finished[0] is read next. The temporary name is expected first, as '.'
        // sorts before 'p'.
        ASSERT_EQ(finished.size(), before.size() + 1);
        EXPECT_EQ(finished[0].rfind(".page.htm.", 0), 0u) << finished[0];
      }
      file.Commit();
      EXPECT_EQ(dir.Get("page.htm"), whole);
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"page.htm"});
    }
  }
}

TEST(AtomicFile, ALongNameNeedsNoLongerTemporaryName) {
  // 255 bytes is the most most file systems allow for one name.
  const std::string name = std::string(241, 'n') + ".htm";
  const long max = ::pathconf("/tmp", _PC_NAME_MAX);
  for (const auto kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    const TempDir dir;
    dir.Put(name, "old");
    AtomicFile file(dir.Path(name), kind);
    file.Append("new");
    file.Finish();
    for (const auto& entry : dir.Names()) EXPECT_LE(static_cast<long>(entry.size()), max) << entry;
    file.Commit();
    EXPECT_EQ(dir.Get(name), "new");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
  }
  // 300 bytes cannot fit, so the name must be cut, but no further than needed: the result is
  // exactly as long as the limit.
  const std::string temp = TemporaryName("/tmp/", std::string(300, 'x'));
  EXPECT_EQ(static_cast<long>(ExtractFileName(temp).size()), max);
  EXPECT_EQ(temp.rfind("/tmp/.xxx", 0), 0u);
  EXPECT_EQ(TemporaryName("", "a.htm").rfind(".a.htm." + std::to_string(::getpid()) + "-", 0), 0u);
}

// A temporary file is made one way: a name taken is tried again under
// another, and a file that cannot be made is a FileError with the system's
// reason that leaves nothing behind.
TEST(TempFiles, AFileThatCannotBeMadeIsAFileError) {
  TempDir dir;
  dir.Put("page.htm", "old");
  ASSERT_EQ(::symlink("page.htm", dir.Path("link.htm").c_str()), 0);
  const std::string folder = dir.Path() + "/";
  struct Case {
    const char* what;
    std::function<void(TempRegistration&)> make;
    int error;
  };
  const Case cases[] = {
      {"a file in a folder that is gone",
       [&](TempRegistration& r) { CreateTemporary(folder + "gone/", "a", ".tmp", 0666, r); },
       ENOENT},
      {"a link to a file that is gone",
       [&](TempRegistration& r) { LinkTemporary(folder + "gone.htm", folder, "a", r); }, ENOENT},
      {"a link to a link not followed",
       [&](TempRegistration& r) {
         // The last argument turns off following, so the link itself is refused, although its
         // target page.htm exists.
         LinkTemporary(folder + "link.htm", folder, "link.htm", r, ".tmp", false);
       },
       ELOOP},
      {"a maker that always fails",
       [&](TempRegistration& r) {
         // The maker answers with an errno value. Only a taken name is worth another try; this one
         // fails whatever the name is.
         MakeTemporary(folder, "a", ".tmp", r, [](const std::string&) { return EACCES; });
       },
       EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh registration for each case, so that no case starts with what an earlier one left in
    // it.
    TempRegistration registration;
    try {
      c.make(registration);
      ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
      EXPECT_EQ(error.Errno(), c.error);
      EXPECT_EQ(std::string(error.what()).rfind("Cannot create file ", 0), 0u) << error.what();
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.htm", "page.htm"}));
  }

  // Names taken are passed over; the one made is the one returned.
  std::vector<std::string> tried;
  TempRegistration registration;
  const std::string made =
      MakeTemporary(folder, "page.htm", ".tmp", registration, [&](const std::string& path) {
        tried.push_back(path);
        // The path is recorded before the answer, so the first two calls see sizes 1 and 2 and say
        // EEXIST, and the third sees 3 and succeeds.
        return tried.size() < 3 ? EEXIST : 0;
      });
  ASSERT_EQ(tried.size(), 3u);
  EXPECT_EQ(made, tried.back());
  EXPECT_NE(tried[0], tried[1]);
  EXPECT_TRUE(IsTemporaryNameOf(folder, ExtractFileName(made), "page.htm"));

  const TemporaryFile file = CreateTemporary(folder, "page.htm", ".tmp", 0600, registration);
  ASSERT_GE(file.Fd, 0);
  ::close(file.Fd);
  EXPECT_EQ(ModeOf(file.Name) & 0600, 0600u);
  // Reading "old" through the new name shows that it leads to the contents of page.htm.
  EXPECT_EQ(dir.Get(ExtractFileName(
                LinkTemporary(folder + "page.htm", folder, "page.htm", registration))),
            "old");
}

// A program ended by a signal while a named temporary file exists removes
// it on the way, and still ends by that signal.
TEST(AtomicFile, ASignalRemovesTheNamedTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    const TempDir dir;
    dir.Put("a.conf", "old");
    const pid_t child = ::fork();
    // The child must not return into the test runner, or it would run the remaining tests a second
    // time. So exceptions are swallowed and _exit leaves without destructors or exit handlers,
    // which also keeps the child from deleting the folder the parent still checks. A failure
    // before the raise ends as a normal exit, which WIFSIGNALED below reports.
    if (child == 0) {
      try {
        AtomicFile file(dir.Path("a.conf"), AtomicFile::Temporary::Named);
        file.Append("new");
        file.Finish();
        ::raise(signal);
      } catch (...) {
      }
      ::_exit(0);  // reached only when the signal did not end the program
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WTERMSIG has a meaning only when a signal ended the child, hence ASSERT.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.conf"});
    EXPECT_EQ(dir.Get("a.conf"), "old");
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
  // The object is still alive during the checks below, so Abort itself has to remove the temporary
  // file, not the destructor.
  file.Abort();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.conf"});
  EXPECT_EQ(dir.Get("a.conf"), "old");
}

TEST(AtomicFile, KeepsTheModeOfTheFileItReplaces) {
  const TempDir dir;
  // The umask belongs to the whole process, so it is put back before the checks.
  const mode_t saved = ::umask(027);
  {
    AtomicFile file(dir.Path("new"));
    // Commit with no Append and no Finish still puts a file in place, an empty one.
    file.Commit();
  }
  dir.Put("old", "x");
  // 0604 is chosen to differ from what the umask would leave: 0604 less 027 is 0600, so a copied
  // mode can be told from a masked one.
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
  // The link's text is relative to links/, not to the current folder, so following it must start
  // from the link's own folder.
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
  // The link was still there when the object was made and written to, so the place the text goes
  // to must not be settled before Commit.
  fs::rename(dir.Path("links/link.conf"), dir.Path("links/link.BAK"));
  again.Commit();
  EXPECT_FALSE(fs::is_symlink(dir.Path("links/link.conf")));
  EXPECT_EQ(dir.Get("links/link.conf"), "newer");
  // The moved link is still in links/, so its relative target still resolves; "new" shows that the
  // target was left alone.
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
      {"a FIFO stands in the file's place", "fifo.conf",
       [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.Path("fifo.conf").c_str(), 0666), 0); }, false,
       "not a regular file"},
      {"a link names a FIFO", "link.conf",
       [](const TempDir& d) {
         // A failed ASSERT in a lambda leaves only the lambda; the test body goes on.
         ASSERT_EQ(::mkfifo(d.Path("fifo").c_str(), 0666), 0);
         fs::create_symlink("fifo", d.Path("link.conf"));
       },
       false, "not a regular file"},
      {"a write fails", "big.htm", [](const TempDir& d) { d.Put("big.htm", "old page"); }, true,
       "File too large"},
  };
  for (const auto kind : kKinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.what);
      const TempDir dir;
      c.prepare(dir);
      // Taken after prepare, so the folder or FIFO put there counts as expected and must survive.
      const std::vector<std::string> before = dir.Names();

      std::string error;
      try {
        // Declared inside the try and before the file: the file is released while the limit still
        // holds, and the limit is gone before the checks below.
        std::optional<test::FileSizeLimit> limit;
        if (c.smallFileLimit) limit.emplace(64 * 1024);
        AtomicFile file(dir.Path(c.name), kind);
        // 300 KiB is well over the 64 KiB limit. Whether the constructor, Append or Commit throws
        // does not matter here.
        file.Append(std::string(300 * 1024, 'z'));
        file.Commit();
      } catch (const FileError& e) {
        error = e.what();
      }

      // If nothing was thrown, error is still empty and this fails. The message names the path
      // that was asked for, so for the link case it is link.conf and not the FIFO.
      EXPECT_EQ(error, "Cannot create file " + dir.Path(c.name) + " (" + c.reason + ")");
      EXPECT_EQ(dir.Names(), before);
      if (c.name == "big.htm") {
        EXPECT_EQ(dir.Get("big.htm"), "old page");
      }
    }
  }
}

// Check reports a failure at the start, before anything is written.
TEST(AtomicFile, CheckTellsAFailureAtOnce) {
  const TempDir dir;
  fs::create_directory(dir.Path("folder.htm"));
  AtomicFile file(dir.Path("folder.htm"));
  EXPECT_THROW(file.Check(), FileError);
  AtomicFile fine(dir.Path("fine.htm"));
  EXPECT_NO_THROW(fine.Check());
}

// A device node is never replaced; a private one is made for this (only
// root may make one).
TEST(AtomicFile, ADeviceIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const TempDir dir;
  ASSERT_EQ(::mknod(dir.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  AtomicFile file(dir.Path("null"));
  // Outside the EXPECT_THROW, so the refusal has to come from Commit; a throw here would fail the
  // test.
  file.Append("x");
  EXPECT_THROW(file.Commit(), FileError);
  struct stat st {};
  // lstat does not follow links, so a link put in the node's place would not pass for the device.
  ASSERT_EQ(::lstat(dir.Path("null").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"null"});
}

}  // namespace
