/*
 * Answers questions about the platform and the window manager from their names, and turns
 * window-system coordinates into the toolkit's scaled ones.
 */
#include "windowsys/WindowSystem.h"

#include <cmath>

namespace glenvor {

bool PlatformTellsPlaces(const std::string& platformName) {
  return platformName.rfind("wayland", 0) != 0;
}

bool WindowManagerKeepsTitleButtons(const std::string& windowManagerName) {
  return windowManagerName == "Openbox";
}

bool DialogDrawsOwnFrame(bool tellsPlaces, bool windowManagerKeepsTitleButtons) {
  return !tellsPlaces || windowManagerKeepsTitleButtons;
}

int FromWindowSystemPixels(int value, int screenStart, double ratio) {
  // Written as a negation so that a NaN ratio also returns the value unchanged.
  if (!(ratio > 0)) return value;
  // With a screen starting at 1920 and ratio 2, 2021 lies 101 pixels in, 50.5 scaled, and becomes
  // 1971. Floor, unlike a bare cast, also rounds offsets left of the corner the same way.
  return screenStart + static_cast<int>(std::floor((value - screenStart) / ratio + 0.5));
}

}  // namespace glenvor
