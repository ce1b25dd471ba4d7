/*
 * Checks the decisions about platform and scaling that depend on the user's settings and the
 * screens. The values are handed in as arguments, so no real screen or environment is needed. An
 * empty platform name means that Qt chooses for itself, and a reduction of 1.0 means that the
 * scale stays as it is.
 */
#include "windowsys/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glenvor {
namespace {

TEST(WindowSystem, XcbIsChosenOnlyWhereAnXServerIsThereAndNothingElseWasAsked) {
  EXPECT_EQ(ChoosePlatform("", false, ":0"), "xcb");
  EXPECT_EQ(ChoosePlatform("wayland", false, ":0"), "") << "the user's variable wins";
  EXPECT_EQ(ChoosePlatform("", true, ":0"), "") << "the user's -platform wins";
  EXPECT_EQ(ChoosePlatform("", false, ""), "") << "no X server: Qt's own choice";
}

// The window is 460 x 667 unscaled.
TEST(WindowSystem, TheScaleIsLoweredUntilTheWindowFitsEveryScreenItFitsUnscaled) {
  // Sizes are in scaled pixels, so 728 usable pixels at 1.25 appear as 582. The reduction
  // multiplies the present scale: 728/667 is about 1.091, and divided by 1.25 it gives 0.873. It
  // stops where the scale reaches 1, hence 0.8 for 1.25. A screen too small even unscaled asks for
  // no reduction.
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
  for (const auto& c : cases)
    EXPECT_NEAR(ScaleReduction(c.screens, 460, 667), c.reduction, 1e-3) << c.name;
}

TEST(WindowSystem, QtsPlatformArgumentIsFoundInEitherSpelling) {
  using Args = std::vector<std::string>;
  // One or two dashes are accepted, with the value in the next argument or after "=".
  EXPECT_TRUE(HasPlatformArgument(Args{"-platform", "xcb"}));
  EXPECT_TRUE(HasPlatformArgument(Args{"talk.txt", "--platform=wayland"}));
  EXPECT_FALSE(HasPlatformArgument(Args{"talk.txt"}));
  EXPECT_FALSE(HasPlatformArgument(Args{"my-platform.txt"})) << "a file, not an option";
  EXPECT_FALSE(HasPlatformArgument(Args{}));
}

TEST(WindowSystem, TheLoweredScaleFactorStartsFromTheUsersAndIsRoundedDown) {
  // The reduction multiplies the user's factor, 2 times 0.75 being 1.5; a former value that is no
  // positive number counts as 1. Rounding 2/3 to the nearest would give 0.666667, slightly more
  // than the reduction allows.
  const struct {
    const char* name;
    std::string former;
    double reduction, factor;
  } cases[] = {
      {"none set", "", 0.5, 0.5},
      {"the user's 2", "2", 0.75, 1.5},
      {"not a number", "big", 0.5, 0.5},
      {"not positive", "-1", 0.5, 0.5},
      {"rounded down to six places", "", 2.0 / 3.0, 0.666666},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(LoweredScaleFactor(c.former, c.reduction), c.factor) << c.name;
}

TEST(WindowSystem, TheFontDpiIsPinnedOnlyWithQtsScalingOffAndNoneChosen) {
  // Only "0" counts as scaling switched off; the second argument tells whether a DPI was already
  // chosen.
  EXPECT_TRUE(KeepStyleAtPixelSize("0", false));
  EXPECT_FALSE(KeepStyleAtPixelSize("0", true)) << "the user's DPI stays";
  EXPECT_FALSE(KeepStyleAtPixelSize("", false)) << "Qt scales: nothing to keep";
  EXPECT_FALSE(KeepStyleAtPixelSize("1", false));
}

}  // namespace
}  // namespace glenvor
