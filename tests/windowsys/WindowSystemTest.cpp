/*
 * Checks what is concluded from the names of the platform and the window manager, and how window
 * system pixels turn into scaled ones. The frame test chains two of the functions, since the
 * dialog's choice rests on both names.
 */
#include "windowsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace glenvor {
namespace {

TEST(WindowSystem, OnlyWaylandTellsNoPlaces) {
  EXPECT_TRUE(PlatformTellsPlaces("xcb"));
  EXPECT_TRUE(PlatformTellsPlaces("offscreen"));
  EXPECT_FALSE(PlatformTellsPlaces("wayland"));
  EXPECT_FALSE(PlatformTellsPlaces("wayland-egl"));
}

TEST(WindowSystem, TheDialogDrawsItsFrameWhereTheSystemsWouldHaveButtons) {
  // Wayland leads to an own frame even with no manager named, because it tells no places. On xcb
  // the manager's name decides, compared with its case.
  const struct {
    const char* platform;
    const char* windowManager;
    bool ownFrame;
  } cases[] = {
      {"xcb", "Openbox", true},
      {"xcb", "openbox", false},  // the name as Openbox announces it, exactly
      {"xcb", "Xfwm4", false},
      {"xcb", "", false},  // no window manager
      {"wayland", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DialogDrawsOwnFrame(PlatformTellsPlaces(c.platform),
                                  WindowManagerKeepsTitleButtons(c.windowManager)),
              c.ownFrame)
        << c.platform << " " << c.windowManager;
}

TEST(WindowSystem, WindowSystemPixelsBecomeScaledPixelsFromTheScreensCorner) {
  // Only the distance from the screen's corner is divided: 1324 lies 300 past 1024, and 300 / 1.5
  // = 200 gives 1224. A ratio of 0 leaves the value unchanged.
  const struct {
    const char* name;
    int value, screenStart;
    double ratio;
    int scaled;
  } cases[] = {
      {"unscaled", 101, 0, 1.0, 101},
      {"scaled by 1.5", 150, 0, 1.5, 100},
      {"a half rounds up", 151, 0, 2.0, 76},
      {"a second screen keeps its corner", 1024 + 300, 1024, 1.5, 1024 + 200},
      {"left of the screen's corner", 1024 - 30, 1024, 2.0, 1024 - 15},
      {"no scale known", 77, 0, 0.0, 77},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FromWindowSystemPixels(c.value, c.screenStart, c.ratio), c.scaled) << c.name;
}

}  // namespace
}  // namespace glenvor
