#pragma once
// The steps before and after Qt's application object is made: what Qt
// reads only while it is made (the platform plugin, the scale, the font
// DPI) is settled before, and the environment put back after, so that the
// programs the window opens (the page in a browser) choose for themselves.

#include <optional>
#include <string>
#include <vector>

namespace glenvor::qt {

struct PreparedStart {
  // Qt's arguments, ended by a null: the program's own, plus "-platform
  // xcb" where the window is to stay on X (XWayland on a Wayland session);
  // an argument, not QT_QPA_PLATFORM, so no program opened inherits it.
  std::vector<char*> Arguments;
  // Their number, lowered by the application object as Qt takes its own
  // out; both must live as long as that object.
  int Count = 0;
  bool FontDpiSet = false;  // QT_FONT_DPI set here, to be taken back
  // QT_SCALE_FACTOR as it was, to be put back (none: it was not set).
  std::optional<std::string> FormerScale;
};

// Before the application object: the platform chosen, QT_FONT_DPI kept at
// 96 with Qt's scaling off, and QT_SCALE_FACTOR lowered where the main
// window would not fit its screens at their scale (a short-lived
// QGuiApplication looks at the screens: Qt 6.4 has no scale of one window).
PreparedStart PrepareWindowSystem(int argc, char** argv);

// Once the application object exists: the variables set for it put back.
void RestoreEnvironment(const PreparedStart& start);

}  // namespace glenvor::qt
