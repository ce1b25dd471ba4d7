/*
 * Checks what is settled around the window's start: which Qt platform to ask for, how far to lower
 * the display scale so that the window fits, and where the sample folder is and how it is copied.
 * The first two work on plain values passed in, so no display is needed. The sample tests work on
 * real files in a temporary folder.
 */
#include "ui/WindowSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "util/Files.h"

namespace glenvor {
namespace {

// Each later call changes one input of the first, so each shows one reason for giving up xcb. An
// empty result means that no platform is asked for.
TEST(WindowSystem, XcbIsChosenOnlyWhereAnXServerIsThereAndNothingElseWasAsked) {
  EXPECT_EQ(ChoosePlatform("", false, ":0"), "xcb");
  EXPECT_EQ(ChoosePlatform("wayland", false, ":0"), "") << "the user's variable wins";
  EXPECT_EQ(ChoosePlatform("", true, ":0"), "") << "the user's -platform wins";
  EXPECT_EQ(ChoosePlatform("", false, ""), "") << "no X server: Qt's own choice";
}

// The window is 460 x 667 unscaled.
TEST(WindowSystem, TheScaleIsLoweredUntilTheWindowFitsEveryScreenItFitsUnscaled) {
  // Screen sizes are in scaled pixels: 1093 x 582 at 1.25 is about 1366 x 728 real ones. The
  // result is a factor on the scale, so 728 / 667 / 1.25 is about 0.873. The 368 x 534 screen is
  // 460 x 667.5 real pixels, which leaves a scale of just 1, or 0.8 of 1.25.
  const struct {
    const char* name;
    std::vector<ScreenFacts> screens;
    double reduction;
  } cases[] = {
      {"100 % on 1366 x 768", {{1366, 728, 1.0}}, 1.0},
      {"fits at 200 % on 2560 x 1600", {{1280, 770, 2.0}}, 1.0},
      // 125 % of 667 is 834, taller than the 728 usable pixels: 728/667.
      {"125 % on 1366 x 768", {{1093, 582, 1.25}}, (728.0 / 667) / 1.25},
      {"150 % on 1280 x 720", {{853, 480, 1.5}}, (720.0 / 667) / 1.5},
      {"200 % on 1600 x 1080: the largest scale that fits",
       {{800, 540, 2.0}},
       (1080.0 / 667) / 2.0},
      {"too small unscaled: left as it is", {{640, 240, 1.5}}, 1.0},
      {"the lowest of two screens", {{1093, 582, 1.25}, {1536, 864, 1.25}}, (728.0 / 667) / 1.25},
      {"never below 100 %", {{368, 534, 1.25}}, 0.8},
      {"no screen", {}, 1.0},
  };
  // The tolerance takes up the rounding of the scaled sizes: 582 x 1.25 is 727.5, not 728.
  for (const auto& c : cases)
    EXPECT_NEAR(ScaleReduction(c.screens, 460, 667), c.reduction, 1e-3) << c.name;
}

TEST(WindowSystem, TheSampleFolderIsTheInstalledOneElseTheBuildTrees) {
  const test::TempDir dir;
  const std::string bin = dir.Path() + "/usr/bin";
  const std::string build = dir.Path() + "/src/examples";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(build);
  EXPECT_EQ(SampleFolder(bin, build), build);
  EXPECT_EQ(SampleFolder(bin, dir.Path() + "/gone"), std::nullopt);
  std::filesystem::create_directories(dir.Path() + "/usr/share/glenvor/examples");
  EXPECT_EQ(SampleFolder(bin, build), dir.Path() + "/usr/share/glenvor/examples");
}

TEST(WindowSystem, TheSampleIsCopiedWithoutReplacingTheUsersFiles) {
  const test::TempDir dir;
  const std::string sample = dir.Path() + "/sample";
  const std::string target = dir.Path() + "/home/Glenvor";
  std::filesystem::create_directories(sample + "/sub");
  test::WriteFileBytes(sample + "/style", "s");
  test::WriteFileBytes(sample + "/Example.txt", "new");
  ASSERT_EQ(CopySampleFolder(sample, target), "");
  EXPECT_EQ(ReadFileBytes(target + "/style"), "s");
  EXPECT_FALSE(std::filesystem::exists(target + "/sub")) << "files only";

  test::WriteFileBytes(target + "/Example.txt", "mine");
  // The second copy meets both files already in place and still reports success, which is an empty
  // string here.
  ASSERT_EQ(CopySampleFolder(sample, target), "");
  EXPECT_EQ(ReadFileBytes(target + "/Example.txt"), "mine");

  test::WriteFileBytes(dir.Path() + "/file", "x");
  EXPECT_NE(CopySampleFolder(sample, dir.Path() + "/file"), "");
  EXPECT_EQ(CopySampleFolder(dir.Path() + "/gone", target).rfind("Cannot read folder ", 0), 0u);
}

}  // namespace
}  // namespace glenvor
