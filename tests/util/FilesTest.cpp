#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/TempDir.h"
#include "util/Files.h"

using namespace glenvor;

namespace {

TEST(Files, BytesReadUnchanged) {
  const test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  dir.Put("all.bin", bytes);
  EXPECT_EQ(ReadFileBytes(dir.Path("all.bin")), bytes);
  EXPECT_TRUE(FileExists(dir.Path("all.bin")));
}

TEST(Files, FailuresNameTheFile) {
  const test::TempDir dir;
  const auto missing = dir.Path("missing");
  try {
    ReadFileBytes(missing);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
    EXPECT_EQ(e.Errno(), ENOENT);
  }
  try {
    ReadFileBytes(dir.Path());
    FAIL() << "a directory was read";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Errno(), EISDIR);
  }
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_FALSE(FileExists(missing));
}

}  // namespace
