/*
 * Works out, from facts passed in, which platform, scale factor and font DPI rule to apply;
 * nothing here reads or changes the environment. The result of ScaleReduction is what
 * LoweredScaleFactor multiplies into the former factor.
 */
#include "windowsys/Startup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glenvor {

bool HasPlatformArgument(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg.rfind("-platform", 0) == 0 || arg.rfind("--platform", 0) == 0) return true;
  return false;
}

std::string ChoosePlatform(const std::string& qtPlatformVariable, bool platformArgument,
                           const std::string& display) {
  if (!qtPlatformVariable.empty() || platformArgument || display.empty()) return {};
  return "xcb";
}

double ScaleReduction(const std::vector<ScreenFacts>& screens, int width, int height) {
  double reduction = 1.0;
  for (const ScreenFacts& s : screens) {
    const double ratio = s.DevicePixelRatio > 0 ? s.DevicePixelRatio : 1.0;
    // The screen in device pixels; a window too large for it unscaled
    // cannot be helped there.
    const double deviceWidth = s.AvailableWidth * ratio;
    const double deviceHeight = s.AvailableHeight * ratio;
    if (deviceWidth < width || deviceHeight < height) continue;
    const double fits = std::min(deviceWidth / width, deviceHeight / height);
    // A screen of 1920 x 1080 device pixels at ratio 2 fits a 460 x 667 window up to 1080 / 667,
    // about 1.62, so the reduction is about 0.81. The floor of 1 keeps the window from going below
    // its unscaled size.
    const double wanted = std::max(1.0, std::min(ratio, fits));
    reduction = std::min(reduction, wanted / ratio);
  }
  return reduction;
}

double LoweredScaleFactor(const std::string& former, double reduction) {
  const double given = former.empty() ? 0.0 : std::atof(former.c_str());
  // atof gives 0 for text that is no number, so "abc" counts as 1 here, as "-2" does.
  const double factor = given > 0 ? given : 1.0;
  return std::floor(factor * reduction * 1e6) / 1e6;
}

bool KeepStyleAtPixelSize(const std::string& highDpiScaling, bool fontDpiSet) {
  return highDpiScaling == "0" && !fontDpiSet;
}

}  // namespace glenvor
