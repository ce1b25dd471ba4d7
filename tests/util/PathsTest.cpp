#include <gtest/gtest.h>

#include "util/Paths.h"

using namespace glenvor;

namespace {

TEST(Paths, ChangeFileExtAndFileName) {
  EXPECT_EQ(ChangeFileExt("/a/foo.htm", ".BAK"), "/a/foo.BAK");
  EXPECT_EQ(ChangeFileExt("/a/my.talk.txt", ".htm"), "/a/my.talk.htm");
  EXPECT_EQ(ChangeFileExt("/a.b/foo", ".BAK"), "/a.b/foo.BAK");
  EXPECT_EQ(ChangeFileExt("foo", ".conf"), "foo.conf");
  EXPECT_EQ(ExtractFileName("/a/b/my.talk.txt"), "my.talk.txt");
  EXPECT_EQ(ExtractFileName("x.txt"), "x.txt");
}

}  // namespace
