// The program: the application titled "Glenvor", its one window, the event
// loop. No command-line argument is read (Qt takes its own platform ones).

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

#include "ui/qt/main.h"
#include "util/qt/QtConvert.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The name alone, no display name: on X11 Qt would append that to every
  // window's title, and each dialog's caption must stand alone.
  QApplication::setApplicationName("Glenvor");

  std::unique_ptr<glenvor::TfMain> fMain;
  try {
    fMain = std::make_unique<glenvor::TfMain>();
  } catch (const std::exception& e) {
    // A settings file that exists but cannot be read stops the start.
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                          glenvor::qt::ShowBytes(e.what()));
    return 1;
  }
  fMain->show();
  return QApplication::exec();
}
