/*
 * Checks that AliasPath finds a configured name's folder in an alias file and throws an AliasError
 * naming what it cannot resolve.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "settings/Aliases.h"
#include "support/TempDir.h"
#include "util/Files.h"
#include "util/System.h"

using namespace glenvor;
using glenvor::test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

class AliasTest : public ::testing::Test {
 protected:
  test::TempDir temp;
  fs::path dir = temp.Path();
};

TEST_F(AliasTest, AliasPathLooksUpConfiguredNames) {
  const std::string file = (dir / "glenvor.aliases").string();
  // Names match without regard to case, blanks around name and value are cut off, and the first of
  // two talks lines wins, so /second does not come back.
  WriteFileBytes(file,
                 "; aliases\r\ntalks=/srv/talks\n Shared = /srv/shared \n"
                 "empty=\ntalks=/second\n");
  EXPECT_EQ(AliasPath("talks", file), "/srv/talks");
  EXPECT_EQ(AliasPath("TALKS", file), "/srv/talks");
  EXPECT_EQ(AliasPath("shared", file), "/srv/shared");
  for (const char* bad : {"empty", "unknown", "; aliases"}) {
    try {
      AliasPath(bad, file);
      FAIL() << bad;
    } catch (const AliasError& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
  // A missing file gives the same error as an unknown name.
  EXPECT_THROW(AliasPath("talks", (dir / "none").string()), AliasError);
  EXPECT_EQ(DefaultAliasFile(),
            fs::path(ProgramPath()).parent_path().string() + "/glenvor.aliases");
}

}  // namespace
