/*
 * Picks a platform plugin name and a scale factor from values handed in, and finds and copies the
 * sample folder. The first two functions depend on their arguments alone, so they can run before
 * any Qt application object exists. The folder functions work on the disk; the copy reports its
 * own failures as text, so its result has to be tested for being empty.
 */
#include "ui/WindowSystem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace glenvor {

namespace fs = std::filesystem;

std::string ChoosePlatform(const std::string& qtPlatformVariable, bool platformArgument,
                           const std::string& display) {
  if (!qtPlatformVariable.empty() || platformArgument || display.empty()) return {};
  return "xcb";
}

double ScaleReduction(const std::vector<ScreenFacts>& screens, int width, int height) {
  // Starting at 1 gives the answer for an empty list and caps the result.
  double reduction = 1.0;
  for (const ScreenFacts& s : screens) {
    const double ratio = s.DevicePixelRatio > 0 ? s.DevicePixelRatio : 1.0;
    // The screen in device pixels; a window too large for it unscaled
    // cannot be helped there.
    const double deviceWidth = s.AvailableWidth * ratio;
    const double deviceHeight = s.AvailableHeight * ratio;
    if (deviceWidth < width || deviceHeight < height) continue;
    const double fits = std::min(deviceWidth / width, deviceHeight / height);
    // For a 460 x 667 window on a 960 x 540 screen at ratio 2, the device area is 1920 x 1080,
    // fits is 1080 / 667 = 1.62, and the factor becomes 1.62 / 2 = 0.81.
    const double wanted = std::max(1.0, std::min(ratio, fits));
    reduction = std::min(reduction, wanted / ratio);
  }
  return reduction;
}

std::optional<std::string> SampleFolder(const std::string& programDir,
                                        const std::string& buildExamples) {
  std::error_code ec;
  const fs::path installed = fs::path(programDir) / ".." / "share" / "glenvor" / "examples";
  if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string();
  if (!buildExamples.empty() && fs::is_directory(buildExamples, ec)) return buildExamples;
  return std::nullopt;
}

std::string CopySampleFolder(const std::string& sample, const std::string& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  // The code is tested first, so the folder is looked at only when making it reported no error.
  if (ec || !fs::is_directory(target))
    return "Cannot make folder " + target + " (" + (ec ? ec.message() : "not a folder") + ")";
  fs::directory_iterator it(sample, ec);
  if (ec) return "Cannot read folder " + sample + " (" + ec.message() + ")";
  for (const fs::directory_entry& entry : it) {
    if (!entry.is_regular_file(ec)) continue;
    const fs::path to = fs::path(target) / entry.path().filename();
    // A file that is skipped because it exists sets no error, so the test below sees real failures
    // only.
    fs::copy_file(entry.path(), to, fs::copy_options::skip_existing, ec);
    if (ec) return "Cannot copy " + entry.path().string() + " (" + ec.message() + ")";
  }
  return {};
}

}  // namespace glenvor
