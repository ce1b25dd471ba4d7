#pragma once
// What the window program settles about the window system before Qt starts
// (the platform plugin, the scale), and the sample folder it can copy for a
// new user. Plain rules over facts the caller gathers, checked without a
// screen.

#include <optional>
#include <string>
#include <vector>

namespace glenvor {

// The main window's fixed size in unscaled pixels.
constexpr int kMainWindowWidth = 460;
constexpr int kMainWindowHeight = 667;

// The platform plugin to ask Qt for: "xcb" when an X server is there and
// neither the user (QT_QPA_PLATFORM, -platform) nor anything else chose
// one, so that on a Wayland session the window stays on XWayland, where the
// desktop for "D", the stored position and the dialogs' centring work;
// empty leaves Qt's own choice (a Wayland session without X, or none).
std::string ChoosePlatform(const std::string& qtPlatformVariable, bool platformArgument,
                           const std::string& display);

// One screen as Qt reports it: its usable area in device-independent
// pixels and its device pixel ratio (the scale Qt applies on it).
struct ScreenFacts {
  int AvailableWidth = 0;
  int AvailableHeight = 0;
  double DevicePixelRatio = 1.0;
};

// The factor to multiply Qt's scale by so that a window of width x height
// (unscaled pixels) stands wholly on every screen where it fits unscaled:
// each such screen's largest scale, never below 1, at which it fits,
// lowest over the screens; 1 when the window fits at the screens' own
// scale (or fits nowhere unscaled), never above 1.
double ScaleReduction(const std::vector<ScreenFacts>& screens, int width, int height);

// The sample folder: `<program dir>/../share/glenvor/examples` when that is
// a folder (installed), else `buildExamples` (the build tree's), else none.
std::optional<std::string> SampleFolder(const std::string& programDir,
                                        const std::string& buildExamples);

// Copies the regular files of `sample` into `target`, made with its
// parents when missing; a file already there is kept, so the user's own
// talks and changes survive a second copy. Returns the first failure in
// words ("Cannot copy ... (reason)"), empty on success.
std::string CopySampleFolder(const std::string& sample, const std::string& target);

}  // namespace glenvor
