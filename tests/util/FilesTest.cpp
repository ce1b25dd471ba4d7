#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "util/Files.h"

using namespace glenvor;

namespace {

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

}  // namespace
