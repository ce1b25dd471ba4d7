// The window program's command line and the start file's checks.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "ui/StartFile.h"
#include "util/Files.h"

namespace glenvor {
namespace {

// Parsing goes on after an error: the first error is kept, the first FILE is kept, and a later
// --help or --version still counts. A lone "-" is a file name, and after "--" everything is, even
// "--help".
TEST(ParseWindowArguments, Table) {
  using Args = std::vector<std::string>;
  const struct {
    Args args;
    bool help, version;
    std::optional<std::string> file;
    std::string error;
  } cases[] = {
      {{}, false, false, std::nullopt, ""},
      {{"talk.txt"}, false, false, "talk.txt", ""},
      {{"--help"}, true, false, std::nullopt, ""},
      {{"-h"}, true, false, std::nullopt, ""},
      {{"--version"}, false, true, std::nullopt, ""},
      {{"-"}, false, false, "-", ""},
      {{"--", "--help"}, false, false, "--help", ""},
      {{"--", "-x.txt"}, false, false, "-x.txt", ""},
      {{"a.txt", "b.txt"}, false, false, "a.txt", "only one FILE can be given"},
      {{"--bogus", "a.txt"}, false, false, "a.txt", "unknown option --bogus"},
      // Read past the error: the window system's own options are only
      // taken out later, and --help must not need a display.
      {{"-platform", "offscreen", "--help"}, true, false, "offscreen", "unknown option -platform"},
      {{"x", "y", "--version"}, false, true, "x", "only one FILE can be given"},
  };
  for (const auto& c : cases) {
    const WindowArguments got = ParseWindowArguments(c.args);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(got.Help, c.help) << what;
    EXPECT_EQ(got.Version, c.version) << what;
    EXPECT_EQ(got.File, c.file) << what;
    EXPECT_EQ(got.Error, c.error) << what;
  }
}

TEST(ParseWindowArguments, NewFolder) {
  using Args = std::vector<std::string>;
  const struct {
    Args args;
    // No value means the option was not given; an empty string means it was given without a folder
    // name. "--new-folder=" also leaves it empty, but with an error, so the two differ only in
    // Error.
    std::optional<std::string> folder;
    std::string error;
  } cases[] = {
      {{"--new-folder"}, "", ""},
      {{"--new-folder=talks"}, "talks", ""},
      {{"--new-folder="}, "", "--new-folder= needs a folder"},
      {{"--new-folder", "a.txt"}, "", "FILE and --new-folder cannot be combined"},
      {{"--", "--new-folder"}, std::nullopt, ""},
  };
  // In the fourth case a.txt is taken as FILE, not as the option's value: a folder name is
  // accepted only after the equals sign.
  for (const auto& c : cases) {
    const WindowArguments got = ParseWindowArguments(c.args);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(got.NewFolder, c.folder) << what;
    EXPECT_EQ(got.Error, c.error) << what;
  }
}

// The two parts are joined as text. A start folder of "/" gets no second slash, an absolute path
// ignores the start folder, and ".." stays in place, since folding it away could name another
// folder where a symbolic link is on the path.
TEST(StartFilePath, RelativeToTheStartFolder) {
  EXPECT_EQ(StartFilePath("talk.txt", "/home/u"), "/home/u/talk.txt");
  EXPECT_EQ(StartFilePath("talks/a.txt", "/"), "/talks/a.txt");
  EXPECT_EQ(StartFilePath("../b.txt", "/home/u"), "/home/u/../b.txt");
  EXPECT_EQ(StartFilePath("/srv/t.txt", "/home/u"), "/srv/t.txt");
}

// What CheckStartFile says of `path`, or "" when the file can be picked.
std::string Problem(const std::string& path) {
  try {
    CheckStartFile(path);
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

TEST(CheckStartFile, NamesWhatStandsInTheWay) {
  test::TempDir temp;
  temp.Put("talk.txt", "x");
  std::filesystem::create_directory(temp.Path("folder.txt"));
  ASSERT_EQ(::mkfifo(temp.Path("pipe.txt").c_str(), 0600), 0);
  // The link's target is relative to the folder the link is in, so it leads to the talk.txt beside
  // it. The check follows it and judges the file behind it.
  std::filesystem::create_symlink("talk.txt", temp.Path("link.txt"));
  const struct {
    std::string name, want;
  } cases[] = {
      {"talk.txt", ""},
      {"link.txt", ""},
      {"gone.txt", "No such file or directory"},
      {"talk.txt/x", "Not a directory"},
      {"folder.txt", "Is a directory"},
      {"pipe.txt", "not a regular file"},
  };
  // The reasons are the system's own error texts except "not a regular file", which has no error
  // number behind it. A case without a reason expects an empty result, not a message with empty
  // brackets.
  for (const auto& c : cases) {
    const std::string path = temp.Path(c.name);
    EXPECT_EQ(Problem(path),
              c.want.empty() ? "" : "Cannot open file " + path + " (" + c.want + ")");
  }
}

// Root reads every file: as root, the check runs in a stand-in program as
// the user "nobody".
TEST(CheckStartFile, UnreadableFile) {
  const char* const kSetpriv = "/usr/bin/setpriv";
  const bool root = ::geteuid() == 0;
  // A missing tool or user skips the test only for root; other users need neither.
  if (root && (::access(kSetpriv, X_OK) != 0 || ::getpwnam("nobody") == nullptr))
    GTEST_SKIP() << "running as root without setpriv or the user nobody";
  test::TempDir temp;
  temp.Put("locked.txt", "x");
  std::filesystem::permissions(temp.Path("locked.txt"), std::filesystem::perms::none);
  const std::string locked =
      "Cannot open file " + temp.Path("locked.txt") + " (" + std::strerror(EACCES) + ")";
  // Without root's rights, mode 000 already stops this process, so the check can run right here.
  if (!root) {
    EXPECT_EQ(Problem(temp.Path("locked.txt")), locked);
    return;
  }
  const std::string probe = temp.CopyForEveryone(GLENVOR_START_FILE_PROBE);
  // Changing from root to another user drops the capabilities that let root past the file's mode,
  // so the probe meets the same refusal as an ordinary user.
  const test::ProgramRun run = test::RunProgram(
      kSetpriv,
      {"--reuid=nobody", "--regid=nogroup", "--clear-groups", probe, temp.Path("locked.txt")},
      temp.Path());
  // The probe returns 0 whether or not the check finds a problem, so the status only tells that it
  // ran with its one argument. The verdict is its output, printed without a line end and therefore
  // compared as it is.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, locked);
}

// The installed folder is looked for beside bin, at ../share/glenvor/examples, and comes back with
// the ".." folded away. It does not exist for the first two calls, so these show the fallback to
// the build tree and then no folder at all.
TEST(SampleFolder, TheSampleFolderIsTheInstalledOneElseTheBuildTrees) {
  const test::TempDir dir;
  const std::string bin = dir.Path() + "/usr/bin";
  const std::string build = dir.Path() + "/src/examples";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(build);
  EXPECT_EQ(SampleFolder(bin, build), build);
  EXPECT_EQ(SampleFolder(bin, dir.Path() + "/gone"), std::nullopt);
  // From here both folders exist, and the installed one must win.
  std::filesystem::create_directories(dir.Path() + "/usr/share/glenvor/examples");
  EXPECT_EQ(SampleFolder(bin, build), dir.Path() + "/usr/share/glenvor/examples");
}

TEST(SampleFolder, TheSampleIsCopiedWithoutReplacingTheUsersFiles) {
  const test::TempDir dir;
  const std::string sample = dir.Path() + "/sample";
  const std::string target = dir.Path() + "/home/Glenvor";
  std::filesystem::create_directories(sample + "/sub");
  test::WriteFileBytes(sample + "/style", "s");
  test::WriteFileBytes(sample + "/Example.txt", "new");
  // Neither home nor home/Glenvor exists yet, so the copy has to make the missing parents too.
  ASSERT_NO_THROW(CopySampleFolder(sample, target));
  EXPECT_EQ(ReadFileBytes(target + "/style"), "s");
  EXPECT_FALSE(std::filesystem::exists(target + "/sub")) << "files only";

  test::WriteFileBytes(target + "/Example.txt", "mine");
  // A file that is already there is no error: the copy passes over it and leaves its bytes alone.
  ASSERT_NO_THROW(CopySampleFolder(sample, target));
  EXPECT_EQ(ReadFileBytes(target + "/Example.txt"), "mine");

  test::WriteFileBytes(dir.Path() + "/file", "x");
  // Returns the message of the failed copy and checks on the way that the error carries a system
  // error number. The return type is spelled out so that both returns give a string.
  const auto failure = [](const std::string& from, const std::string& to) -> std::string {
    try {
      CopySampleFolder(from, to);
    } catch (const FileError& error) {
      EXPECT_NE(error.Errno(), 0);
      return error.what();
    }
    return "no error";
  };
  // A plain file stands where the target folder should be. Finding the prefix at position 0 checks
  // only how the message starts.
  EXPECT_EQ(failure(sample, dir.Path() + "/file").rfind("Cannot make folder ", 0), 0u);
  EXPECT_EQ(failure(dir.Path() + "/gone", target),
            "Cannot read folder " + dir.Path() + "/gone (No such file or directory)");
}

}  // namespace
}  // namespace glenvor
