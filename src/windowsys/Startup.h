#pragma once
// What the window program settles about the window system before Qt's
// application object exists, since Qt reads it only while that object is
// made: the platform plugin, the scale and the font DPI. Plain rules over
// facts the caller gathers, checked without a screen.

#include <string>
#include <vector>

namespace glenvor {

// The main window's fixed size in unscaled pixels.
constexpr int kMainWindowWidth = 460;
constexpr int kMainWindowHeight = 667;

// Whether the program's arguments (without the program's name) name a
// platform of Qt's ("-platform NAME", "--platform ...").
bool HasPlatformArgument(const std::vector<std::string>& args);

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

// QT_SCALE_FACTOR's new value for a `reduction` below 1, from the
// variable's former value (empty or not a positive number: 1). Rounded
// down to six places: a factor a hair too large would push the window's
// last row off the screen.
double LoweredScaleFactor(const std::string& former, double reduction);

// Whether QT_FONT_DPI is to be set to 96: with Qt's scaling off
// (QT_ENABLE_HIGHDPI_SCALING=0), a large font DPI (Xft.dpi 192) still
// widens the style's scroll bars and arrows while the window's fonts and
// places stay in pixels (the preview's scroll bars doubled and covered its
// last line); a DPI the user set stays.
bool KeepStyleAtPixelSize(const std::string& highDpiScaling, bool fontDpiSet);

}  // namespace glenvor
