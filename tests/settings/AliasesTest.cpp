#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "settings/Aliases.h"
#include "util/Files.h"
#include "util/System.h"

using namespace glenvor;
namespace fs = std::filesystem;

namespace {

class AliasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("glenvor-alias-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(AliasTest, AliasPathLooksUpConfiguredNames) {
  const std::string file = (dir / "glenvor.aliases").string();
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
  EXPECT_THROW(AliasPath("talks", (dir / "none").string()), AliasError);
  EXPECT_EQ(DefaultAliasFile(),
            fs::path(ProgramPath()).parent_path().string() + "/glenvor.aliases");
}

}  // namespace
