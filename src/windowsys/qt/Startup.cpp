#include "windowsys/qt/Startup.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "windowsys/Startup.h"

namespace glenvor::qt {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<char*> QtArguments(int argc, char** argv) {
  static char platform[] = "-platform";
  static char xcb[] = "xcb";
  std::vector<char*> args(argv, argv + argc);
  const std::vector<std::string> given(argv + 1, argv + argc);
  if (ChoosePlatform(Variable("QT_QPA_PLATFORM"), HasPlatformArgument(given),
                     Variable("DISPLAY")) == "xcb") {
    args.push_back(platform);
    args.push_back(xcb);
  }
  args.push_back(nullptr);
  return args;
}

// Qt reads QT_SCALE_FACTOR only while the application object is made. So a
// first, short-lived application object only looks at the screens; where
// the window would not fit at the screens' scale, QT_SCALE_FACTOR is
// lowered for the real one. Returns the variable's former value.
std::optional<std::string> LimitScale(std::vector<char*> args) {
  std::vector<ScreenFacts> screens;
  // Qt takes the launcher's start-up notice out of the environment when an
  // application object is made: it is kept for the real one, whose window
  // ends the launcher's busy cursor.
  const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
  const QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
  {
    int count = static_cast<int>(args.size()) - 1;
    QGuiApplication probe(count, args.data());
    for (const QScreen* s : QGuiApplication::screens())
      screens.push_back(
          {s->availableGeometry().width(), s->availableGeometry().height(), s->devicePixelRatio()});
  }
  if (!startupId.isEmpty()) qputenv("DESKTOP_STARTUP_ID", startupId);
  if (!activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", activationToken);
  const double reduction = ScaleReduction(screens, kMainWindowWidth, kMainWindowHeight);
  const char* former = std::getenv("QT_SCALE_FACTOR");
  std::optional<std::string> kept;
  if (former) kept = former;
  if (reduction < 1.0)
    qputenv("QT_SCALE_FACTOR",
            QByteArray::number(LoweredScaleFactor(former ? former : "", reduction)));
  return kept;
}

}  // namespace

PreparedStart PrepareWindowSystem(int argc, char** argv) {
  PreparedStart start;
  start.Arguments = QtArguments(argc, argv);
  // Qt reads QT_FONT_DPI once, while the first application object is made.
  start.FontDpiSet = KeepStyleAtPixelSize(Variable("QT_ENABLE_HIGHDPI_SCALING"),
                                          std::getenv("QT_FONT_DPI") != nullptr);
  if (start.FontDpiSet) qputenv("QT_FONT_DPI", "96");
  start.FormerScale = LimitScale(start.Arguments);
  start.Count = static_cast<int>(start.Arguments.size()) - 1;
  return start;
}

void RestoreEnvironment(const PreparedStart& start) {
  if (start.FontDpiSet) qunsetenv("QT_FONT_DPI");
  if (start.FormerScale)
    qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(*start.FormerScale));
  else
    qunsetenv("QT_SCALE_FACTOR");
}

}  // namespace glenvor::qt
