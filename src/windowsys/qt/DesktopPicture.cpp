#include "windowsys/qt/DesktopPicture.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace glenvor::qt {

QImage ScreenPictureWithout(QWidget* window, const QRect& area, const QColor& fill) {
  QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
  QImage picture;
  if (screen && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    // The screen only gives what it shows, so the window steps aside while
    // the desktop behind it is taken, and the windows that were under it
    // get a moment to draw themselves.
    const bool shown = window && window->isVisible();
    if (shown) {
      window->hide();
      QEventLoop settle;
      QTimer::singleShot(150, &settle, &QEventLoop::quit);
      settle.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Only the part of the window on this screen can be taken.
    const QRect s = screen->geometry();
    const QRect part = area.intersected(s);
    if (!part.isEmpty()) {
      const QImage taken =
          screen->grabWindow(0, part.x() - s.x(), part.y() - s.y(), part.width(), part.height())
              .toImage();
      if (!taken.isNull()) {
        picture = QImage(area.size(), QImage::Format_RGBX8888);
        picture.fill(fill);
        QPainter p(&picture);
        p.drawImage(QRect(part.topLeft() - area.topLeft(), part.size()), taken);
      }
    }
    if (shown) {
      window->show();
      window->raise();
      window->activateWindow();
    }
  }
  if (picture.isNull()) {
    picture = QImage(area.size(), QImage::Format_RGBX8888);
    picture.fill(fill);
  }
  return picture;
}

}  // namespace glenvor::qt
