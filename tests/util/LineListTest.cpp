#include <gtest/gtest.h>

#include <filesystem>

#include "util/LineList.h"

using namespace glenvor;

namespace {

TEST(SplitLines, BreaksAtEveryKindOfLineEnd) {
  struct Case {
    std::string text;
    Lines want;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two breaks
      {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.want);
}

TEST(JoinLines, PutsCrLfAfterEveryLine) {
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("glenvor-util-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(FileTest, BytesRoundTripUnchanged) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  const auto path = (dir / "all.bin").string();
  WriteFileBytes(path, bytes);
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(FileTest, FailuresNameTheFile) {
  const auto missing = (dir / "missing").string();
  try {
    ReadFileBytes(missing);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }
  EXPECT_THROW(ReadFileBytes(dir.string()), FileError);  // a directory
  const auto nowhere = (dir / "no" / "such" / "x.htm").string();
  try {
    WriteFileBytes(nowhere, "x");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + nowhere);
  }
  EXPECT_TRUE(DirectoryExists(dir.string()));
  EXPECT_FALSE(FileExists(dir.string()));
}

TEST(Paths, ChangeFileExtAndFileName) {
  EXPECT_EQ(ChangeFileExt("/a/foo.htm", ".BAK"), "/a/foo.BAK");
  EXPECT_EQ(ChangeFileExt("/a/my.talk.txt", ".htm"), "/a/my.talk.htm");
  EXPECT_EQ(ChangeFileExt("/a.b/foo", ".BAK"), "/a.b/foo.BAK");
  EXPECT_EQ(ChangeFileExt("foo", ".conf"), "foo.conf");
  EXPECT_EQ(ExtractFileName("/a/b/my.talk.txt"), "my.talk.txt");
  EXPECT_EQ(ExtractFileName("x.txt"), "x.txt");
}

}  // namespace
