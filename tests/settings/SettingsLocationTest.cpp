// Where the program's own settings live: the rule over a described file
// system, and the store reading one file and saving another.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>

#include "settings/SettingsLocation.h"
#include "settings/miniini.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "util/Files.h"

namespace glenvor {
namespace {

namespace fs = std::filesystem;

// A file system described by what exists and what the user may do.
struct FakeFacts : SettingsFacts {
  // The sets are independent, so a case can describe a file that exists but cannot be read.
  // Lookups match the exact string: a folder counts as writable only when listed as it is asked
  // for, such as "/opt/g/" with its closing slash.
  std::set<std::string> files, readable, writable;
  std::map<std::string, std::string> environment;
  // Stands in for the user database and matters only when neither XDG_CONFIG_HOME nor HOME gives a
  // usable folder.
  std::string databaseHome = "/home/db";

  bool FileExists(const std::string& path) const override { return files.count(path) > 0; }
  bool CanRead(const std::string& path) const override { return readable.count(path) > 0; }
  bool CanWrite(const std::string& path) const override { return writable.count(path) > 0; }
  // An unset variable and an empty one look the same to the caller, as both come back as "".
  std::string Environment(const std::string& name) const override {
    const auto it = environment.find(name);
    return it == environment.end() ? "" : it->second;
  }
  std::string UserDatabaseHome() const override { return databaseHome; }
};

// Calls LocateSettings without an install folder, so what can be read and written around the
// program decides between the file beside it and the user's own.
TEST(LocateSettings, FollowsTheInstalledAndPortableRules) {
  const std::string program = "/opt/g/glenvor";
  const std::string beside = "/opt/g/glenvor.conf";
  const std::string user = "/cfg/glenvor/glenvor.conf";
  const struct {
    const char* what;
    std::set<std::string> files, readable, writable;
    // The values stand in order for the file to read, the file to save, whether to make missing
    // folders, and whether to rewrite the file in place. The user's file has the third set in
    // every row, since its folder may not exist yet.
    SettingsFiles want;
  } cases[] = {
      {"portable: the folder can be written", {}, {}, {"/opt/g/"}, {beside, beside}},
      {"portable with its file", {beside}, {beside}, {"/opt/g/", beside}, {beside, beside}},
      {"a read-only file in a folder that can be written is replaced as always",
       {beside},
       {beside},
       {"/opt/g/"},
       {beside, beside}},
      {"a file that can be written in a folder that cannot: rewritten in place",
       {beside},
       {beside},
       {beside},
       {beside, beside, false, true}},
      {"installed, nothing stored yet", {}, {}, {}, {user, user, true}},
      {"installed, a read-only file beside starts the user's",
       {beside},
       {beside},
       {},
       {beside, user, true}},
      {"installed, the user's file exists: it wins",
       {beside, user},
       {beside, user},
       {"/cfg/glenvor/"},
       {user, user, true}},
      {"installed, the file beside cannot be read", {beside}, {}, {}, {user, user, true}},
      {"installed, the user's file can be written but not its folder",
       {user},
       {user},
       {user},
       {user, user, true, true}},
  };
  for (const auto& c : cases) {
    FakeFacts facts;
    facts.files = c.files;
    facts.readable = c.readable;
    facts.writable = c.writable;
    facts.environment["XDG_CONFIG_HOME"] = "/cfg";
    // Compares the whole struct, so a right path with a wrong flag fails too.
    EXPECT_EQ(LocateSettings(program, facts), c.want) << c.what;
  }
}

// What makes a copy installed: the program's own folder is the one the
// build installs to, however that folder is spelled.
TEST(IsInstalledCopy, OnlyAProgramDirectlyInTheInstalledFolder) {
  // Only the folder counts, not the program's file name. "/usr/binx" guards against a bare prefix
  // match, "sub" against accepting folders further down, and "glenvor" with "." shows that a
  // program name without a folder does not match.
  const struct {
    const char* program;
    const char* folder;
    bool want;
  } cases[] = {
      {"/usr/bin/glenvor", "/usr/bin", true},
      {"/usr/bin/glenvor", "/usr/bin/", true},
      {"/usr/bin/glenvor", "/usr//bin/./", true},
      {"/usr/bin/glenvor", "/usr/lib/../bin", true},
      {"/usr/bin/other-name", "/usr/bin", true},
      {"/usr/bin/sub/glenvor", "/usr/bin", false},
      {"/usr/binx/glenvor", "/usr/bin", false},
      {"/home/u/glenvor/build/glenvor", "/usr/local/bin", false},
      {"/usr/local/bin/glenvor", "/usr/bin", false},
      {"glenvor", ".", false},
      {"", "/usr/bin", false},
      {"/usr/bin/glenvor", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsInstalledCopy(c.program, c.folder), c.want) << c.program << " in " << c.folder;
}

// An installed copy keeps to the user's own file whatever lies or may be
// written beside it: root may write the program's folder, and a file left
// there by an older copy is not read.
TEST(LocateSettings, InstalledCopyNeverUsesItsOwnFolder) {
  const std::string program = "/opt/g/glenvor";
  const std::string beside = "/opt/g/glenvor.conf";
  const std::string user = "/cfg/glenvor/glenvor.conf";
  // The rows that let the program's folder be written matter most: with two arguments the same
  // facts choose the file beside the program, as the portable cases above show.
  const struct {
    const char* what;
    std::set<std::string> files, readable, writable;
    SettingsFiles want;
  } cases[] = {
      {"as root, nothing stored yet", {}, {}, {"/opt/g/", "/cfg/glenvor/"}, {user, user, true}},
      {"as root, a file beside it from an older copy",
       {beside},
       {beside},
       {"/opt/g/", beside},
       {user, user, true}},
      {"a user, a readable file beside it", {beside}, {beside}, {}, {user, user, true}},
      {"the user's file exists",
       {beside, user},
       {beside, user},
       {"/cfg/glenvor/"},
       {user, user, true}},
      {"the user's file can be written but not its folder",
       {user},
       {user},
       {user},
       {user, user, true, true}},
  };
  for (const auto& c : cases) {
    FakeFacts facts;
    facts.files = c.files;
    facts.readable = c.readable;
    facts.writable = c.writable;
    facts.environment["XDG_CONFIG_HOME"] = "/cfg";
    // The third argument is the folder that holds the program, which makes this an installed copy.
    EXPECT_EQ(LocateSettings(program, facts, "/opt/g"), c.want) << c.what;
  }
}

TEST(LocateSettings, UserFileFromTheEnvironment) {
  // Tried in order: XDG_CONFIG_HOME, then HOME, then the database home, the last two with
  // ".config" added. A relative XDG_CONFIG_HOME is passed over, so "relative/cfg" with "/home/u/"
  // gives "/home/u/.config/glenvor/glenvor.conf", without a doubled slash.
  const struct {
    std::string xdg, home, databaseHome, want;
  } cases[] = {
      {"/cfg", "/home/u", "/home/db", "/cfg/glenvor/glenvor.conf"},
      {"/cfg/", "/home/u", "", "/cfg/glenvor/glenvor.conf"},
      {"", "/home/u", "/home/db", "/home/u/.config/glenvor/glenvor.conf"},
      {"relative/cfg", "/home/u/", "", "/home/u/.config/glenvor/glenvor.conf"},
      {"", "", "/home/db", "/home/db/.config/glenvor/glenvor.conf"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    // No file exists and nothing can be written, which rules out the place beside the program and
    // leaves the choice to the home folders.
    FakeFacts facts;
    facts.environment = {{"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}};
    facts.databaseHome = c.databaseHome;
    EXPECT_EQ(UserSettingsPath(facts), c.want) << c.xdg << " " << c.home;
    // A copy in a folder it cannot write, with no home at all, stays beside
    // the program; an installed one has nowhere. Either save then fails and
    // says why.
    EXPECT_EQ(LocateSettings("/opt/g/glenvor", facts).SaveTo,
              c.want.empty() ? "/opt/g/glenvor.conf" : c.want);
    // Without a home both paths are empty and no folders are to be made, hence the flag follows
    // from the path.
    const SettingsFiles installed{c.want, c.want, !c.want.empty()};
    EXPECT_EQ(LocateSettings("/opt/g/glenvor", facts, "/opt/g"), installed);
  }
}

TEST(LocateSettings, BareProgramNameChecksTheWorkingFolder) {
  FakeFacts facts;
  // A bare name has no folder part, so the question must be put for "."; asking for "" or "./"
  // would find nothing in this set.
  facts.writable = {"."};
  EXPECT_EQ(LocateSettings("glenvor", facts), OneSettingsFile("glenvor.conf"));
}

class SettingsFilesTest : public ::testing::Test {
 protected:
  test::TempDir temp;
  std::vector<std::string> infos;
  // The callback keeps a pointer to the fixture, so it must not be called after the test has
  // ended.
  TMiniIni::InfoCallback Record() {
    return [this](const std::string& m) { infos.push_back(m); };
  }
};

TEST_F(SettingsFilesTest, StartsFromOneFileAndSavesToAnotherMakingItsFolders) {
  temp.Put("beside.conf", "; kept\r\nKey=old\r\nOther=1\r\n");
  SettingsFiles files{temp.Path("beside.conf"), temp.Path("cfg/glenvor/glenvor.conf"), true};
  {
    // The inner block destroys the object before the file is checked, so anything written on
    // destruction is already on disk.
    TMiniIni ini(files, Record());
    EXPECT_EQ(ini.source(), files.ReadFrom);
    EXPECT_EQ(ini.name(), files.SaveTo);
    EXPECT_EQ(ini.ReadString("Key"), "old");
    ini.WriteString("Key", "new");
  }
  EXPECT_TRUE(infos.empty());
  EXPECT_EQ(temp.Get("cfg/glenvor/glenvor.conf"), "; kept\r\nKey=new\r\nOther=1\r\n");
  EXPECT_EQ(temp.Get("beside.conf"), "; kept\r\nKey=old\r\nOther=1\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(temp.Path("cfg").c_str(), &st), 0);
  // A folder made on the way is open to its owner alone; the mask drops the file type bits from
  // the mode.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingsFilesTest, MissingFileWarnsWithThePathThatWillBeWritten) {
  const std::string user = temp.Path("cfg/glenvor/glenvor.conf");
  // The two paths differ on purpose: the file looked for is missing.conf, yet the warning has to
  // name the one that will be saved.
  SettingsFiles files{temp.Path("missing.conf"), user, true};
  {
    TMiniIni ini(files, Record());
    EXPECT_TRUE(ini.lines.empty());
    ini.WriteInteger("BitmapNo", 3);
  }
  EXPECT_EQ(infos, std::vector<std::string>{"Warning|The configuration file \"" + user +
                                            "\" cannot be found"});
  EXPECT_EQ(temp.Get("cfg/glenvor/glenvor.conf"), "BitmapNo=3\r\n");
}

TEST_F(SettingsFilesTest, InPlaceKeepsTheFileItself) {
  // The old text is 29 bytes and the new one 7, so a rewrite that did not cut the file would leave
  // a tail behind.
  temp.Put("g.conf", "Key=a much longer old value\r\n");
  const std::string path = temp.Path("g.conf");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  WriteSettingsFile({path, path, false, true}, "Key=b\r\n");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // Replacing the file by renaming a new one over it would change the inode number.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(temp.Get("g.conf"), "Key=b\r\n");
  EXPECT_EQ(temp.Names(), std::vector<std::string>{"g.conf"});
}

// Rewritten in place, a file still loses nothing to a full disk, and only
// a regular file is written.
TEST_F(SettingsFilesTest, InPlaceUnderAFullDiskOrOnAFifoChangesNothing) {
  const std::string old = "; mine\r\nKey=old\r\n";
  temp.Put("g.conf", old);
  const std::string path = temp.Path("g.conf");
  std::string error;
  try {
    // Stands in for the full disk: the new text is 4 + 8192 + 2 = 8198 bytes, over the 4096
    // allowed. The limit object is destroyed as the exception leaves the block, before the checks
    // below touch files again.
    const test::FileSizeLimit limit(4096);
    WriteSettingsFile({path, path, false, true}, "Key=" + std::string(8192, 'x') + "\r\n");
  } catch (const FileError& e) {
    error = e.what();
  }
  // The string stays empty when nothing is thrown, so this also fails if the write went through.
  EXPECT_EQ(error, "Cannot create file " + path + " (File too large)");
  EXPECT_EQ(temp.Get("g.conf"), old);

  const std::string fifo = temp.Path("fifo.conf");
  // Nobody reads from this FIFO, so an ordinary blocking open for writing would hang the test
  // instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  try {
    WriteSettingsFile({fifo, fifo, false, true}, "Key=1\r\n");
    ADD_FAILURE() << "a FIFO was written";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + fifo + " (not a regular file)");
  }
}

TEST_F(SettingsFilesTest, FailuresNameTheFileAndTheReason) {
  temp.Put("plain", "not a folder");
  // In turn: a plain file stands where a folder is needed; the folder is missing and may not be
  // made; rewriting in place needs a file that already exists; and an empty path has no name to
  // report, so the message gives the missing home instead.
  const struct {
    SettingsFiles files;
    std::string want;
  } cases[] = {
      {{"", temp.Path("plain/glenvor/glenvor.conf"), true},
       "Cannot create file " + temp.Path("plain/glenvor/glenvor.conf") + " (Not a directory)"},
      {{"", temp.Path("gone/glenvor.conf"), false},
       "Cannot create file " + temp.Path("gone/glenvor.conf") + " (No such file or directory)"},
      {{"", temp.Path("gone.conf"), false, true},
       "Cannot create file " + temp.Path("gone.conf") + " (No such file or directory)"},
      {{"", "", true}, "Cannot create the settings file (the user has no home folder)"},
  };
  for (const auto& c : cases) {
    try {
      WriteSettingsFile(c.files, "Key=1\r\n");
      ADD_FAILURE() << "no error for " << c.files.SaveTo;
    } catch (const FileError& e) {
      // The wanted text is a std::string, so this compares characters and not pointers.
      EXPECT_EQ(e.what(), c.want);
    }
  }
}

}  // namespace
}  // namespace glenvor
