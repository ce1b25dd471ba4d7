#pragma once
// Everything modal the main window calls, as plain functions: the program
// wires in the real dialogs, a test records what would have been shown.

#include <QImage>
#include <QRect>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/DialogFunctions.h"
#include "util/TextUtil.h"

class QWidget;

namespace glenvor::qt {

// The four dialogs the builder also shows, and the window's own.
struct MainServices : DialogFunctions {
  // The application's error box for a failed command.
  std::function<void(const std::string& message)> ShowError;
  // The Choice dialog with two answers; true for the first.
  std::function<bool(const std::string& message, const std::string& first,
                     const std::string& second)>
      Choose;
  // The colour dialog opened on `initial`; no value when cancelled.
  std::function<std::optional<Color>(Color initial)> ChooseColour;
  // The desktop's picture of `area` (global coordinates) as if `window`
  // were not there.
  std::function<QImage(QWidget* window, const QRect& area)> DesktopPicture;
  // Whether the window system tells the window's place and hands out the
  // desktop's picture (Wayland does neither): where it does not, the
  // stored place is kept and "D" leaves the skin as it was.
  std::function<bool()> TellsPlaces;
  // Opens a page or a folder in the desktop's browser or file manager.
  std::function<void(const QUrl& url)> OpenUrl;
  // The settings file; empty for the program's own (LocateSettings).
  std::string SettingsPath;
};

// The program's own dialogs, Qt's error box and colour dialog, and the
// program's own settings file.
MainServices DefaultMainServices();

}  // namespace glenvor::qt
