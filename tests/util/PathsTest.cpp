/*
 * Checks how a path is cut into folder, file name and extension, and how a folder and a name are
 * joined, using text alone.
 */
#include <gtest/gtest.h>

#include "util/Paths.h"

using namespace glenvor;

namespace {

TEST(Paths, FolderFileNameAndExtension) {
  const struct {
    std::string path, folder, name, withBak;
  } cases[] = {
      {"/a/foo.htm", "/a/", "foo.htm", "/a/foo.BAK"},
      {"/a/my.talk.txt", "/a/", "my.talk.txt", "/a/my.talk.BAK"},
      {"/a.b/foo", "/a.b/", "foo", "/a.b/foo.BAK"},  // a dot in the folder is no extension
      {"foo", "", "foo", "foo.BAK"},
      {"x.txt", "", "x.txt", "x.BAK"},
      {"/glenvor", "/", "glenvor", "/glenvor.BAK"},
      {"a/b/", "a/b/", "", "a/b/.BAK"},
      {"/a/.bashrc", "/a/", ".bashrc", "/a/.BAK"},  // a leading dot starts the extension
      {"", "", "", ".BAK"},
  };
  // The folder keeps its slash, so folder and name together give the path again. Only the last dot
  // of the name counts: "my.talk.txt" becomes "my.talk.BAK".
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ChangeFileExt(c.path, ".BAK"), c.withBak) << c.path;
  }
}

TEST(Paths, JoinPutsOneSlash) {
  EXPECT_EQ(JoinPath("/a/b", "c"), "/a/b/c");
  EXPECT_EQ(JoinPath("/", "c"), "/c");
  // An empty folder still gets the slash, so the result is a path from the root.
  EXPECT_EQ(JoinPath("", "c"), "/c");
}

}  // namespace
