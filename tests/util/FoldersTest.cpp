/*
 * Checks that joined paths get one slash, that ancestors are listed from the root down to the path
 * itself, and that a refused change of folder, for a missing or empty path, leaves the current
 * one.
 */
#include "util/Folders.h"

#include "util/Paths.h"

#include <gtest/gtest.h>

namespace glenvor {
namespace {

TEST(Folders, PathsJoinWithOneSlashAndListTheirAncestors) {
  EXPECT_EQ(JoinPath("/", "a.txt"), "/a.txt");
  EXPECT_EQ(JoinPath("/talks", "a.txt"), "/talks/a.txt");
  EXPECT_EQ(DirectoryAncestors("/"), std::vector<std::string>{"/"});
  EXPECT_EQ(DirectoryAncestors("/home/ann/talks"),
            (std::vector<std::string>{"/", "/home", "/home/ann", "/home/ann/talks"}));
}

TEST(Folders, ChangingToAMissingFolderKeepsTheCurrentOne) {
  const std::string before = CurrentDirectory();
  EXPECT_FALSE(ChangeDirectory("/no/such/folder/here"));
  EXPECT_FALSE(ChangeDirectory(""));
  EXPECT_EQ(CurrentDirectory(), before);
}

}  // namespace
}  // namespace glenvor
