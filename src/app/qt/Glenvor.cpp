// The program: the application titled "Glenvor", its one window, the event
// loop. glenvor [FILE] picks FILE at the start; --help and --version are
// answered before the window system is asked for, so they need no display.
// Qt takes its own platform arguments (-platform, ...) out first.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ui/StartFile.h"
#include "ui/qt/main.h"
#include "util/Folders.h"
#include "util/Version.h"
#include "util/qt/QtConvert.h"

namespace {

// The application's id: the desktop entry's and the metainfo's name.
constexpr const char* kApplicationId = "io.github.glenvor.Glenvor";

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
  const glenvor::WindowArguments early = glenvor::ParseWindowArguments(Arguments(argc, argv));
  if (early.Help) {
    std::fputs(glenvor::kWindowUsage, stdout);
    return 0;
  }
  if (early.Version) {
    std::printf("glenvor %s\n", glenvor::kVersion);
    return 0;
  }

  QApplication app(argc, argv);
  // The name alone, no display name: on X11 Qt would append that to every
  // window's title, and each dialog's caption must stand alone.
  QApplication::setApplicationName("Glenvor");
  QApplication::setApplicationVersion(glenvor::kVersion);
  QApplication::setDesktopFileName(kApplicationId);
  QIcon icon;
  for (const char* size : {"48", "128", "256"})
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size)));
  QApplication::setWindowIcon(icon);

  const glenvor::WindowArguments args = glenvor::ParseWindowArguments(Arguments(argc, argv));
  if (!args.Error.empty()) {
    std::fprintf(stderr, "glenvor: %s\n%s", args.Error.c_str(), glenvor::kWindowUsage);
    return 2;
  }
  // Taken from the folder the program was started in, before the window
  // opens its stored folder.
  const std::string startFile =
      args.File ? glenvor::StartFilePath(*args.File, glenvor::CurrentDirectory()) : "";

  std::unique_ptr<glenvor::TfMain> fMain;
  try {
    fMain = std::make_unique<glenvor::TfMain>();
  } catch (const std::bad_alloc&) {
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                          "Not enough memory to start");
    return 1;
  } catch (const std::exception& e) {
    // A settings file that exists but cannot be read stops the start.
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                          glenvor::qt::ShowBytes(e.what()));
    return 1;
  }
  if (args.File) fMain->OpenStartFile(startFile);
  fMain->show();
  return QApplication::exec();
}
