#pragma once
// The rules about the window system in use that need no screen: what a
// platform tells, which window managers ignore what a window asks for, and
// the window system's pixels as the toolkit's scaled ones. A new
// window-manager rule goes here, the Qt side asking the window system in
// windowsys/qt.

#include <string>

namespace glenvor {

// False for a platform (Qt's name of it) where the window system neither
// tells a window's place on the screen nor hands out the desktop's picture
// (Wayland).
bool PlatformTellsPlaces(const std::string& platformName);

// True for a window manager (by the name it announces, _NET_WM_NAME) that
// puts title-bar buttons on every titled window whatever the window asks
// for: Openbox draws minimise and close whatever its Motif hints and type
// say.
bool WindowManagerKeepsTitleButtons(const std::string& windowManagerName);

// True where the window system's frame for a dialog would have buttons
// (a platform that tells no places, Wayland, whose frames Qt would draw
// with minimise and maximise, and the window managers above): the dialog
// is frameless there and draws its title and single-line border itself.
bool DialogDrawsOwnFrame(bool tellsPlaces, bool windowManagerKeepsTitleButtons);

// One coordinate of a place in the window system's pixels as the scaled
// pixels the window's toolkit works in, on a screen whose top-left corner
// (`screenStart`) is the same in both and whose scale is `ratio` (as the
// toolkit does it: scaled from the screen's corner, halves rounded up).
int FromWindowSystemPixels(int value, int screenStart, double ratio);

}  // namespace glenvor
