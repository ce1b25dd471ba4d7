/*
 * Checks how the settings store loads, reads, changes and saves its file, and how that file's name
 * is chosen. Fixture tests typically put lines into one file, open a store on it with fixed user
 * and computer names, and compare the store's lines or the file's bytes. The store reads the file
 * when it is built and, while Changed is set, saves when it is destroyed. So tests close it in an
 * inner block to see the file, or clear Changed to prevent that last save. Later tests set several
 * stores, a folder lock and failing paths against Save.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include "settings/Aliases.h"
#include "settings/miniini.h"
#include "support/Eventually.h"
#include "support/FolderOpen.h"
#include "support/TempDir.h"
#include "util/Files.h"
#include "util/LineList.h"
#include "util/Paths.h"
#include "util/System.h"

using namespace glenvor;
using glenvor::test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

class MiniIniTest : public ::testing::Test {
 protected:
  // Only the name is set here; a test that writes no lines starts without a settings file.
  void SetUp() override { path = (dir / "test.conf").string(); }

  void WriteLines(const Lines& lines) { WriteFileBytes(path, JoinLines(lines)); }

  // A store on `path` with fixed user and computer names.
  std::unique_ptr<TMiniIni> Open(std::vector<std::string>* infos = nullptr) {
    // The callback goes to the constructor because the warning about a missing file comes while
    // loading. It keeps a bare pointer, so a list passed in must outlive the store; with null the
    // messages are dropped.
    auto ini = std::make_unique<TMiniIni>(path, [infos](const std::string& m) {
      if (infos) infos->push_back(m);
    });
    // Set after the file is loaded, so loading cannot depend on the names. They make marked keys
    // predictable: Dir~U~ stands for Dir:alice.
    ini->UserName = [] { return std::string("alice"); };
    ini->ComputerName = [] { return std::string("box"); };
    return ini;
  }

  std::vector<std::string> DirEntries() const { return temp.Names(); }

  // Must stay above dir, which is initialised from it: members are built in the order they are
  // declared.
  test::TempDir temp;
  fs::path dir = temp.Path();
  std::string path;
};

// The first block ends with Changed false, so destroying the store makes no file; in the second
// the write sets Changed and the destructor makes it.
TEST_F(MiniIniTest, MissingFileWarnsAndIsWrittenOnlyAfterAChange) {
  std::vector<std::string> infos;
  {
    auto ini = Open(&infos);
    EXPECT_TRUE(ini->Loaded);
    EXPECT_FALSE(ini->Changed);
    EXPECT_TRUE(ini->lines.empty());
    ini->WriteString("Gone", "");  // nothing stored, nothing changed
    EXPECT_FALSE(ini->Changed);
  }
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "Warning|The configuration file \"" + path + "\" cannot be found");
  EXPECT_FALSE(FileExists(path));

  {
    auto ini = Open();
    ini->WriteInteger("BitmapNo", 3);
    EXPECT_TRUE(ini->Changed);
  }
  EXPECT_EQ(ReadFileBytes(path), "BitmapNo=3\r\n");
}

TEST_F(MiniIniTest, LoadKeepsNulBytesAndSplitsEveryLineEnd) {
  // The length is given because a plain literal would end at the NUL, the 17th of the 22 bytes.
  // The NUL ends no line, so e=5 behind it belongs to the value of d and is no key of its own.
  WriteFileBytes(path, std::string("a=1\rb=2\nc=3\r\nd=4\0e=5\r\n", 22));
  auto ini = Open();
  EXPECT_EQ(ini->lines, (Lines{"a=1", "b=2", "c=3", std::string("d=4\0e=5", 7)}));
  EXPECT_EQ(ini->ReadString("d"), std::string("4\0e=5", 5));
  EXPECT_EQ(ini->ReadString("e"), "");
  EXPECT_FALSE(ini->Changed);
}

TEST_F(MiniIniTest, ANulByteLosesNoLineOnSave) {
  // A NUL on the second line once cut off every line after it.
  const std::string nul("\0", 1);
  const Lines before = {"; my settings", "Note=a" + nul + "b", "Directory=/talks",
                        "fMainRECT=1|2|3|4", "; end"};
  WriteLines(before);
  {
    auto ini = Open();
    ini->WriteInteger("BitmapNo", 3);
  }
  Lines after = before;
  // A new key goes after the last line, even when that is a comment.
  after.push_back("BitmapNo=3");
  EXPECT_EQ(ReadFileBytes(path), JoinLines(after));
}

const Lines kFixture = {
    "; settings of the presentation tool",
    "directory=C:\\Talks",
    "Key =1",
    "Num=  5 ; note",
    "",
    "Semi=a;b",
    "Dup=first",
    "DUP=second",
    "Empty=",
    "no setting here",
    "Dir:alice=mine",
    "Dir=plain",
    "Host=shared",
    "Host:box:alice=specific",
    "Blank:alice=",
    "Blank=fallback not taken",
};

TEST_F(MiniIniTest, ReadStringFindsTheFirstNameIgnoringCase) {
  WriteLines(kFixture);
  auto ini = Open();
  // Host~C~~U~ becomes Host:box:alice and finds its line. Host~U~ becomes Host:alice, which has no
  // line, so Host is read and gives shared. Blank:alice does have a line, so its empty value
  // stands and Blank is not read.
  const struct {
    std::string key, want;
  } cases[] = {
      {"Directory", "C:\\Talks"},  // case ignored
      {"DIRECTORY", "C:\\Talks"},
      {"Key", ""},  // 'Key ' carries its blank
      {"Key ", "1"},
      {"Num", "5"},  // trimmed, comment cut off
      {"Semi", "a"},
      {"dup", "first"},  // the first of two answers
      {"Empty", ""},
      {"no setting here", ""},  // a line without "=" has no name
      {"Missing", ""},
      {"Dir~U~", "mine"},          // user marker
      {"Host~C~~U~", "specific"},  // both markers
      {"Host~U~", "shared"},       // no such line: the plain key
      {"Blank~U~", ""},            // an empty value does not fall back
      {"Dir~u~", ""},              // markers are case-sensitive
  };
  for (const auto& c : cases) EXPECT_EQ(ini->ReadString(c.key), c.want) << c.key;
  // Reading must not mark the store as changed, or closing it would rewrite the file.
  EXPECT_FALSE(ini->Changed);
}

TEST_F(MiniIniTest, ExpandKeyFetchesTheNamesOnEveryCall) {
  WriteLines({});
  auto ini = Open();
  EXPECT_EQ(ini->ExpandKey("Plain"), "Plain");
  EXPECT_FALSE(ini->MarkedKey);
  EXPECT_EQ(ini->ExpandKey("a~b"), "a~b");
  // A tilde is enough to set MarkedKey here, though no marker was found and the key came back as
  // it was.
  EXPECT_TRUE(ini->MarkedKey);
  EXPECT_EQ(ini->ExpandKey("Dir~U~"), "Dir:alice");
  // Markers are replaced wherever they stand and as often as they occur, each by a colon and the
  // name: :box, x, :alice, :box.
  EXPECT_EQ(ini->ExpandKey("~C~x~U~~C~"), ":boxx:alice:box");

  std::string user = "bob";
  // Captured by reference, so emptying user below reaches ExpandKey without setting a new
  // function; a name kept from an earlier call would still give bob.
  ini->UserName = [&user] { return user; };
  ini->ComputerName = [] { return std::string(); };  // names that fail
  EXPECT_EQ(ini->ExpandKey("Dir~U~"), "Dir:bob");
  user = "";
  // An empty name still leaves its colon, one for each marker.
  EXPECT_EQ(ini->ExpandKey("Dir~U~~C~"), "Dir::");
}

TEST_F(MiniIniTest, WriteStringRules) {
  // A changed line is put together anew: the key as the caller spells it, the equals sign, the
  // value, then two blanks and the semicolon if there is a comment to keep. The new value is
  // compared with the trimmed old one, so writing 5 over "  5 " changes nothing and the old blanks
  // stay. A marked key is written under its expanded name even where only the plain key has a
  // line; the fallback is for reading.
  const struct {
    const char* what;
    Lines before;
    std::string key, value;
    Lines after;
    bool changed;
  } cases[] = {
      {"comment kept", {"Key=  5 ; note"}, "Key", "6", {"Key=6  ; note"}, true},
      {"comment kept exactly", {"K=1;  two  "}, "K", "2", {"K=2  ;  two  "}, true},
      {"blank comment dropped", {"Key=a;"}, "Key", "b", {"Key=b"}, true},
      {"blank comment dropped", {"Key=a; "}, "Key", "b", {"Key=b"}, true},
      {"same value", {"Key=  5 ; note"}, "Key", "5", {"Key=  5 ; note"}, false},
      {"same value other case", {"key=5"}, "KEY", "5", {"key=5"}, false},
      {"case of value counts", {"K=abc"}, "K", "ABC", {"K=ABC"}, true},
      {"value is not trimmed", {"K=x"}, "K", " x", {"K= x"}, true},
      {"empty deletes", {"a", "Key=a", "b"}, "Key", "", {"a", "b"}, true},
      {"empty keeps comment", {"Key=a ;c"}, "Key", "", {"Key=  ;c"}, true},
      {"absent appends", {"; c", "x=1"}, "New", "v", {"; c", "x=1", "New=v"}, true},
      {"absent empty", {"x=1"}, "New", "", {"x=1"}, false},
      {"respelled", {"directory=C:\\x"}, "Directory", "D:\\y", {"Directory=D:\\y"}, true},
      {"first of two", {"K=1", "k=2"}, "K", "3", {"K=3", "k=2"}, true},
      {"semicolon in value", {}, "K", "a;b", {"K=a;b"}, true},
      {"user marker", {"Dir=plain"}, "Dir~U~", "x", {"Dir=plain", "Dir:alice=x"}, true},
      {"user marker exists", {"dir:ALICE=1"}, "Dir~U~", "2", {"Dir:alice=2"}, true},
      // A line break would write lines of its own: nothing is stored.
      {"LF in key", {"K=1"}, "x\nDirectory=evil\nK", "2", {"K=1"}, false},
      {"CR in key", {"K=1"}, "K\r", "2", {"K=1"}, false},
      {"LF in value", {"Directory=a"}, "Directory", "b\nEvil=1", {"Directory=a"}, false},
      {"CR LF in value", {}, "K", "b\r\n", {}, false},
      // "=" would end the name early: 'a=bShowAll=TRUE' is the key 'a'.
      {"= in key", {"a=1"}, "a=bShowAll", "TRUE", {"a=1"}, false},
  };
  for (const auto& c : cases) {
    // The lines must be in the file before Open, as the store reads it when it is built.
    WriteLines(c.before);
    auto ini = Open();
    ini->WriteString(c.key, c.value);
    EXPECT_EQ(ini->lines, c.after) << c.what;
    EXPECT_EQ(ini->Changed, c.changed) << c.what;
    ini->Changed = false;  // keep the fixture file for the next case
  }
}

TEST_F(MiniIniTest, ValueWithSemicolonReadsBackUpToIt) {
  WriteLines({});
  auto ini = Open();
  ini->WriteString("K", "a;b");
  // The semicolon is stored as given, but on reading it starts a comment, so the part behind it is
  // lost to the reader.
  EXPECT_EQ(ini->ReadString("K"), "a");
  ini->Changed = false;
}

TEST_F(MiniIniTest, TypedReaders) {
  // Big is one above the largest 32-bit value and reads as 0, not as a wrapped number; Min is the
  // smallest and just fits. In Trail the text behind the digit spoils the whole number, while in
  // Five it is a comment and is cut off first.
  WriteLines({"Five=  5 ; note", "Hex=$1A", "Hex2=0x1a", "HexX=X10", "Neg=-5", "Plus=+7",
              "Trail=5 x", "Big=2147483648", "Min=-2147483648", "Zero=0", "Bad=abc", "T=TRUE",
              "t2=TRUE ; yes", "lower=true", "Mixed=True", "One=1"});
  auto ini = Open();
  const struct {
    std::string key;
    std::int32_t want;
  } ints[] = {{"Five", 5},        {"Hex", 26},    {"Hex2", 26}, {"HexX", 16},
              {"Neg", -5},        {"Plus", 7},    {"Trail", 0}, {"Big", 0},
              {"Min", INT32_MIN}, {"Missing", 0}, {"Bad", 0}};
  for (const auto& c : ints) EXPECT_EQ(ini->ReadInteger(c.key), c.want) << c.key;

  // A stored 0 gives the fallback just as a bad or missing value does, so a caller cannot tell
  // Zero=0 from no line at all.
  for (const char* key : {"Zero", "Bad", "Missing"})
    EXPECT_EQ(ini->ReadIntegerDef(key, -1), -1) << key;
  EXPECT_EQ(ini->ReadIntegerDef("Neg", -1), -5);

  // Only TRUE in capitals counts as true, compared after the comment is cut off; anything else, 1
  // included, is false without an error.
  EXPECT_TRUE(ini->ReadBool("T"));
  EXPECT_TRUE(ini->ReadBool("t2"));
  for (const char* key : {"lower", "Mixed", "One", "Missing"})
    EXPECT_FALSE(ini->ReadBool(key)) << key;
}

TEST_F(MiniIniTest, TypedWriters) {
  WriteLines({});
  auto ini = Open();
  ini->WriteInteger("I", -42);
  ini->WriteInteger("Min", INT32_MIN);
  ini->WriteBool("B", true);
  ini->WriteBool("F", false);
  // A left of -1 is stored as 0, while -5 below stays. ReadRect returns -1 as the left of a key
  // that is not there, so a stored -1 would look the same.
  ini->WriteRect("R", TRect{-1, 2, 3, 4});
  ini->WriteRect("S", TRect{-5, -6, 7, 8});
  EXPECT_EQ(ini->lines,
            (Lines{"I=-42", "Min=-2147483648", "B=TRUE", "F=FALSE", "R=0|2|3|4", "S=-5|-6|7|8"}));
  ini->Changed = false;
}

TEST_F(MiniIniTest, ReadRectFillsMissingFieldsWithDefaults) {
  // Each field falls back on its own: Bad keeps its 2 and 4 and takes -1 and 600 for the two that
  // are no numbers. In Five the extra field spoils the fourth, so the bottom is 300 and not 4.
  WriteLines({"Two=5|6", "Five=1|2|3|4|5", "Four=1|2|3|4", "Bad=x|2|y|4", "Empty=|||",
              "Spaced=1|2|3|4 ; c"});
  auto ini = Open();
  const struct {
    std::string key;
    TRect want;
  } cases[] = {
      {"Missing", {-1, 0, 600, 300}}, {"Two", {5, 6, 600, 300}}, {"Five", {1, 2, 3, 300}},
      {"Four", {1, 2, 3, 4}},         {"Bad", {-1, 2, 600, 4}},  {"Empty", {-1, 0, 600, 300}},
      {"Spaced", {1, 2, 3, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(ini->ReadRect(c.key), c.want) << c.key;
}

// Stands in for a window: it holds the four numbers and notes each setter call, so a test can tell
// both whether and in which order the store moved it.
class FakeControl : public BoundsTarget {
 public:
  std::string name = "fMain";
  std::int32_t left = 10, top = 122, width = 460, height = 667;
  std::vector<std::string> calls;
  std::string ComponentName() const override { return name; }
  std::int32_t Left() const override { return left; }
  std::int32_t Top() const override { return top; }
  std::int32_t Width() const override { return width; }
  std::int32_t Height() const override { return height; }
  void SetLeft(std::int32_t v) override {
    left = v;
    calls.push_back("L");
  }
  void SetTop(std::int32_t v) override {
    top = v;
    calls.push_back("T");
  }
  void SetWidth(std::int32_t v) override {
    width = v;
    calls.push_back("W");
  }
  void SetHeight(std::int32_t v) override {
    height = v;
    calls.push_back("H");
  }
};

TEST_F(MiniIniTest, BoundsStoreAndRestore) {
  WriteLines({"fMainAltRECT=7|8|9|10"});
  auto ini = Open();
  FakeControl c;

  // The file has only the key with Alt in it, which must not be taken while the store's suffix is
  // empty.
  ini->RestoreBounds(c);  // nothing stored: the control stays
  EXPECT_TRUE(c.calls.empty());

  ini->StoreBounds(c);
  // The corners are stored, not the size: right is 10 + 460 = 470 and bottom 122 + 667 = 789.
  EXPECT_EQ(ini->ReadString("fMainRECT"), "10|122|470|789");

  // Right is worked out from the true left, -1 + 100 = 99, and only then is the left written as 0.
  // Read back, the control would be 99 wide.
  c.left = -1, c.top = 10, c.width = 100, c.height = 50;
  ini->StoreBounds(c);
  EXPECT_EQ(ini->ReadString("fMainRECT"), "0|10|99|60");

  c.left = -5;
  ini->StoreBounds(c);
  EXPECT_EQ(ini->ReadString("fMainRECT"), "-5|10|95|60");
  FakeControl back;
  ini->RestoreBounds(back);
  // Position comes before size, and each setter is called once. The width is taken back from the
  // corners: 95 - (-5) = 100.
  EXPECT_EQ(back.calls, (std::vector<std::string>{"L", "T", "W", "H"}));
  EXPECT_EQ(std::vector<int>({back.left, back.top, back.width, back.height}),
            std::vector<int>({-5, 10, 100, 50}));

  // The suffix goes between the control's name and RECT, so the key is now fMainAltRECT; 7|8|9|10
  // gives a width and height of 2.
  ini->KeySuffix = "Alt";
  ini->RestoreBounds(back);
  EXPECT_EQ(std::vector<int>({back.left, back.top, back.width, back.height}),
            std::vector<int>({7, 8, 2, 2}));
  ini->Changed = false;
}

TEST_F(MiniIniTest, SecondConstructorSetsTheKeySuffix) {
  WriteLines({});
  // A string as second argument is the suffix, where the other constructor takes the message
  // callback.
  TMiniIni ini(path, "Alt");
  EXPECT_EQ(ini.KeySuffix, "Alt");
  EXPECT_EQ(TMiniIni(path).KeySuffix, "");
}

TEST_F(MiniIniTest, SaveKeepsEveryOtherLineByteForByte) {
  const Lines before = {
      "; my settings \t",
      "",
      "   indented text without equals",
      std::string("bytes \x01\x7f\x80\xff end"),
      "Num=  5 ; note",
      "x=1",
      "=no name",
      "\t",
  };
  WriteLines(before);
  {
    auto ini = Open();
    ini->WriteInteger("num", 6);
    ini->WriteString("Added", "yes");
  }
  Lines after = before;
  // Writing num finds Num, since case is ignored, and respells it; the comment stays, set off by
  // two blanks.
  after[4] = "num=6  ; note";
  after.push_back("Added=yes");
  EXPECT_EQ(ReadFileBytes(path), JoinLines(after));
}

TEST_F(MiniIniTest, UnchangedStoreLeavesTheFileAlone) {
  // A save would end both lines with CR LF, so any needless write would show in the bytes.
  const std::string bytes = "a=1\nb=2";  // not in the written form
  WriteFileBytes(path, bytes);
  {
    auto ini = Open();
    ini->WriteString("a", "1");
    ini->WriteInteger("b", 2);
    EXPECT_FALSE(ini->Changed);
  }
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(MiniIniTest, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
  WriteLines({"a=1"});
  ::chmod(path.c_str(), 0640);
  const std::string link = (dir / "link.conf").string();
  // The target is relative and is resolved from the link's own folder, so it names the file at
  // path.
  fs::create_symlink("test.conf", link);
  {
    TMiniIni ini(link);
    ini.WriteString("a", "2");
    ini.Save();
    // With Changed cleared by the save, the destructor does not write a second time.
    EXPECT_FALSE(ini.Changed);
  }
  EXPECT_TRUE(fs::is_symlink(link));  // the link still points at the file
  EXPECT_EQ(ReadFileBytes(path), "a=2\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The permission bits must survive the replacing; a newly made file would otherwise get its own.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"link.conf", "test.conf"}));
}

TEST_F(MiniIniTest, FailedSaveReportsAndLeavesNoTemporary) {
  // A folder where the file should be: the rename over it fails.
  fs::create_directory(path);
  // Opening succeeds although a folder has the file's name; the error comes only with the save.
  auto ini = Open();
  ini->WriteString("a", "1");
  try {
    ini->Save();
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  // If a failed save cleared Changed, the write would be lost without a further try.
  EXPECT_TRUE(ini->Changed);  // still unsaved
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"test.conf"}));

  // Released unsaved, the store tells standard error and does not throw.
  ::testing::internal::CaptureStderr();
  // Changed is still set, so the destructor tries the save again and fails again. An exception
  // leaving a destructor would end the program, hence the message instead.
  ini.reset();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot create file " + path), std::string::npos) << err;
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"test.conf"}));

  // A folder that does not exist.
  TMiniIni lost((dir / "no" / "such.conf").string());
  lost.WriteString("a", "1");
  EXPECT_THROW(lost.Save(), FileError);
  // Keeps the destructor from trying the same hopeless save once more.
  lost.Changed = false;
}

// Two stores on one file, as two programs have it: both read the file, both
// write, then each saves in turn, with a hand edit between the saves.
TEST_F(MiniIniTest, EachSaveChangesOnlyWhatItsStoreWrote) {
  using Writes = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* what;
    std::optional<Lines> before;  // none: no file at the start
    // Keys and values passed to WriteString, in order; an empty value deletes the key's line.
    Writes first, second;
    Lines after;
  } cases[] = {
      {"different keys, comments and a hand edit stay",
       Lines{"; mine", "Shared=0  ;note", "Gone=1"},
       {{"aShowAll", "TRUE"}},
       {{"bShowAll", "FALSE"}, {"Gone", ""}},
       {"; mine", "Shared=0  ;note", "aShowAll=TRUE", "; by hand", "bShowAll=FALSE"}},
      {"the later save wins for one key",
       Lines{"Shared=0"},
       {{"Shared", "1"}},
       {{"Shared", "2"}},
       {"Shared=2", "; by hand"}},
      {"even with the value it read, once something else changed",
       Lines{"Shared=0"},
       {{"Shared", "1"}},
       {{"Shared", "0"}, {"Other", "x"}},
       {"Shared=0", "; by hand", "Other=x"}},
      {"a key with a marker is the key as stored",
       Lines{"Dir=plain"},
       {{"Dir~U~", "a"}},
       {{"Dir", "b"}},
       {"Dir=b", "Dir:alice=a", "; by hand"}},
      {"no file at the start of either",
       std::nullopt,
       {{"aAuto", "TRUE"}},
       {{"bAuto", "TRUE"}},
       {"aAuto=TRUE", "; by hand", "bAuto=TRUE"}},
  };
  for (const auto& c : cases) {
    // The file of the case before must go, or the case without a file would find one.
    fs::remove(path);
    if (c.before) WriteLines(*c.before);
    auto first = Open();
    // Both stores are opened before either writes, so the second still holds the old lines when
    // the first has saved.
    auto second = Open();
    for (const auto& [key, value] : c.first) first->WriteString(key, value);
    first->Save();
    // Every written line ends with CR LF, so the added text starts a line of its own. The second
    // store has not seen it and must take it from the file when saving.
    test::WriteFileBytes(path, ReadFileBytes(path) + "; by hand\r\n");
    // Writing Shared=0 over the 0 this store loaded does not count as a change, yet it is
    // remembered: once Other=x causes a save, it replaces the 1 the first store wrote.
    for (const auto& [key, value] : c.second) second->WriteString(key, value);
    second->Save();
    EXPECT_EQ(ReadFileBytes(path), JoinLines(c.after)) << c.what;
    // What the save wrote is what the store now reads.
    EXPECT_EQ(second->lines, c.after) << c.what;
  }
}

TEST_F(MiniIniTest, ASaveWaitsForTheFolderLockAndThenReadsTheFile) {
  WriteLines({"a=1"});
  auto ini = Open();
  ini->WriteString("mine", "1");
  // Held in an optional so that the lock can be let go in the middle of the test.
  std::optional<FolderLock> held(std::in_place, dir.string());
  // Runs beside the test because Save blocks until the lock goes. An exception leaving this thread
  // would end the whole test program.
  std::thread saving([&] { ini->Save(); });
  // The save is stopped before it reads: it has the folder open a second
  // time, trying for the lock, until this lock goes.
  const fs::path folder = fs::canonical(dir);
  // One opening is the lock held here, the second that of the waiting save.
  const auto waiting = [&] { return test::FolderOpenings(folder) >= 2; };
  EXPECT_TRUE(test::Eventually(waiting, std::chrono::seconds(20)));
  // Written only once the save is known to wait. Its store was loaded before theirs=2 existed, so
  // that line survives only if the save reads the file after getting the lock.
  WriteLines({"a=1", "theirs=2"});  // another program's save meanwhile
  held.reset();
  // The file may be checked only after the join, when the save is surely done.
  saving.join();
  EXPECT_EQ(ReadFileBytes(path), JoinLines({"a=1", "theirs=2", "mine=1"}));
}

TEST_F(MiniIniTest, ASaveWaitsForTheFolderLockOnlySoLong) {
  WriteLines({"a=1"});
  auto ini = Open();
  ini->WriteString("mine", "1");
  ini->LockWait = std::chrono::milliseconds(100);
  {
    // Another program keeps the folder locked for longer than the wait: the
    // save fails as a save that cannot write, the file as it was, and the
    // write is kept for the next save.
    const FolderLock held(dir.string());
    try {
      ini->Save();
      FAIL() << "no error";
    } catch (const FileError& e) {
      // The wait of 100 milliseconds is told as 1 second.
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + path +
                                           " (another program kept its folder busy for 1 second)");
    }
    EXPECT_TRUE(ini->Changed);
    EXPECT_EQ(ReadFileBytes(path), JoinLines({"a=1"}));
  }
  // The lock went at the end of the block, so the kept write now gets through without being made
  // again.
  ini->Save();
  EXPECT_EQ(ReadFileBytes(path), JoinLines({"a=1", "mine=1"}));
}

TEST_F(MiniIniTest, ALinkToNothingIsNotReplacedByAFile) {
  const std::string link = (dir / "link.conf").string();
  fs::create_symlink("missing.conf", link);
  TMiniIni ini(link);
  ini.WriteString("a", "1");
  try {
    ini.Save();
    FAIL() << "saved";
  } catch (const FileError& e) {
    EXPECT_STREQ(
        e.what(),
        ("Cannot create file " + link + " (a link to a file that does not exist)").c_str());
  }
  // Without this the destructor would try the refused save again and report it.
  ini.Changed = false;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"link.conf"});
}

TEST_F(MiniIniTest, UnreadableFileFailsTheConstructor) {
  // Exists as a regular file, but every read of it fails.
  fs::create_symlink("/proc/self/mem", path);
  // The variable needs its name: TMiniIni(path) alone as a statement would declare a new variable
  // called path instead of opening the file.
  EXPECT_THROW(TMiniIni ini(path), FileError);
}

TEST_F(MiniIniTest, GarbageLoadsWithoutCrashing) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 8; ++round) {
    std::string bytes(static_cast<std::size_t>(4096 + round * 997), '\0');
    for (char& b : bytes) {
      // Bias toward the bytes the parser cares about.
      const unsigned r = rng() % 16;
      // Six of the sixteen values of r pick a byte with a meaning to the store. The rest give 1 to
      // 255, so no NUL arises here.
      b = r == 0   ? '='
          : r == 1 ? ';'
          : r == 2 ? '\r'
          : r == 3 ? '\n'
          : r == 4 ? '|'
          : r == 5 ? '~'
                   : static_cast<char>(rng() % 255 + 1);
    }
    // Odd rounds get one NUL in the middle, so the load is tried both with and without it.
    if (round % 2) bytes[bytes.size() / 2] = '\0';
    WriteFileBytes(path, bytes);
    auto ini = Open();
    const Lines loaded = ini->lines;  // writes below add and delete lines
    for (const std::string& line : loaded) {
      // A line without an equals sign gives npos, so the whole line becomes the key and the write
      // below may append a new line for it.
      const std::string key = line.substr(0, line.find('='));
      ini->ReadString(key);
      ini->ReadRect(key);
      ini->ReadIntegerDef(key, 1);
      ini->WriteString(key, "v");
    }
    FakeControl c;
    ini->RestoreBounds(c);
    ini->Save();
    // A fresh load must give the lines the first store holds, however odd they are.
    auto again = Open();
    EXPECT_EQ(again->lines, ini->lines);
  }
}

TEST(SettingsFilePath, FollowsTheNameRules) {
  // Shows in the result when a name was looked up: shared becomes /srv/shared, and the program's
  // name with .conf is added to that.
  auto alias = [](const std::string& name) { return "/srv/" + name; };
  const struct {
    // An empty name takes the program's path with its ending replaced by .conf; the dot in the
    // folder g.d is no ending. Names with a dot or a slash are used as they stand, without a
    // lookup.
    std::string fileName, program, want;
  } cases[] = {
      {"", "/opt/g/glenvor", "/opt/g/glenvor.conf"},
      {"", "/opt/g/glenvor.bin", "/opt/g/glenvor.conf"},
      {"", "/opt/g.d/glenvor", "/opt/g.d/glenvor.conf"},
      {"shared", "/opt/g/glenvor.bin", "/srv/shared/glenvor.conf"},
      {"my.ini", "/opt/g/glenvor", "my.ini"},
      {"./mine", "/opt/g/glenvor", "./mine"},
      {"/etc/x.conf", "/opt/g/glenvor", "/etc/x.conf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettingsFilePath(c.fileName, c.program, alias), c.want) << c.fileName;
}

TEST(SettingsFilePath, ConstructorUsesTheProgramAndTheAliases) {
  const SettingsFiles own = LocateSettings(ProgramPath(), SystemSettingsFacts());
  // The test needs the warning about a missing file, so it stops here if there is one to read.
  ASSERT_FALSE(FileExists(own.ReadFrom)) << "a settings file for the test program";
  std::vector<std::string> infos;
  {
    TMiniIni ini("", [&](const std::string& m) { infos.push_back(m); });
    // Without a file to read, the store goes by the name it would save to, and the warning names
    // that one too.
    EXPECT_EQ(ini.name(), own.SaveTo);
  }
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NE(infos[0].find(own.SaveTo), std::string::npos);
  // No alias file lies beside the test program.
  EXPECT_THROW(TMiniIni("nosuchalias"), AliasError);
}

}  // namespace
