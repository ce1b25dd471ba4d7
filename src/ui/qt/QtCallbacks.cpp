/*
 * Sets or restores the application's override cursor and runs pending events, with a time limit on
 * how often.
 */
#include "ui/qt/QtCallbacks.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>

namespace glenvor::qt {

void BusyCursor(bool on) {
  if (on)
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QApplication::restoreOverrideCursor();
  QApplication::processEvents();
}

void ProcessMessages() {
  static QElapsedTimer sinceLast;
  if (sinceLast.isValid() && sinceLast.elapsed() < 15) return;
  QApplication::processEvents();
  // Restarted after the pass, so time spent in handlers does not count towards the 15 ms.
  sinceLast.start();
}

}  // namespace glenvor::qt
