/*
 * Finds the window a new dialog belongs to by asking Qt for its active and top-level windows,
 * passing over hidden ones and popups.
 */
#include "dialogs/qt/DialogOwner.h"

#include <QApplication>
#include <QWidget>

namespace glenvor::qt {

QWidget* DialogOwner() {
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isWindow() && !(w->windowType() == Qt::Popup)) return w;
  return nullptr;
}

}  // namespace glenvor::qt
