#include "skin/qt/SkinQt.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "skin/qt/SkinBitmaps.h"

namespace glenvor::qt {

namespace {

constexpr const char* kWindowless = "glenvorWindowless";

// The desktop colour where no picture of the desktop can be had.
const QColor kDesktopColour(0x3A, 0x6E, 0xA5);

// The common end of both skins: shade B's edges, show it, and draw the
// controls again on top.
void ShadeAndShow(SkinWindow& window, QImage& b, const ShadeProfile& profile) {
  ShadeEdges(ViewOf(b), profile, [&window] { window.ProcessMessages(); });
  window.DrawPicture(b);
  RepaintChildren(window);
}

}  // namespace

PixelView ViewOf(QImage& image) {
  if (image.format() != QImage::Format_RGBX8888)
    image = image.convertToFormat(QImage::Format_RGBX8888);
  // RGBX8888 keeps its bytes R, G, B, X in memory order, so one pixel read
  // as a little-endian 32-bit value is XXBBGGRR: the core's colour.
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel views assume little-endian pixels");
  return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
          image.bytesPerLine() / 4, 0xFF000000u};
}

QImage WorkingPicture(const QImage& picture, const QSize& size) {
  if (picture.size() == size && picture.format() == QImage::Format_RGBX8888) return picture.copy();
  QImage out(size, QImage::Format_RGBX8888);
  out.fill(Qt::white);
  if (!picture.isNull()) {
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture);
  }
  return out;
}

void MarkWindowless(QWidget* control) { control->setProperty(kWindowless, true); }

bool IsWindowless(const QWidget* control) { return control->property(kWindowless).toBool(); }

std::vector<QWidget*> ChildControls(QWidget& form) {
  std::vector<QWidget*> windowless, windowed;
  for (QObject* child : form.children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;  // dialogs and menus are no controls
    (IsWindowless(w) ? windowless : windowed).push_back(w);
  }
  windowless.insert(windowless.end(), windowed.begin(), windowed.end());
  return windowless;
}

QImage SnapshotWindow(SkinWindow& window) {
  return WorkingPicture(window.CurrentPicture(), window.Form().size());
}

QImage ApplySkin(SkinWindow& window, const ShadeProfile& profile, int bitmapNo) {
  QImage tile = LoadSkinBitmap(bitmapNo);
  window.ProcessMessages();
  QImage b = SnapshotWindow(window);
  if (!tile.isNull()) TileBitmap(ViewOf(tile), ViewOf(b));
  ShadeAndShow(window, b, profile);
  return b;
}

QImage ApplyDesktopSkin(SkinWindow& window, const ShadeProfile& profile, bool paintDesktop) {
  if (paintDesktop) {
    window.PaintDesktop();
    window.ProcessMessages();
  }
  QImage b = SnapshotWindow(window);
  ShadeAndShow(window, b, profile);
  return b;
}

void RepaintChildren(SkinWindow& window) {
  for (QWidget* child : ChildControls(window.Form()))
    if (child->isVisible()) child->repaint();
}

void BevelControls(SkinWindow& window) {
  if (!BevelTableBuilt) BuildBevelTable(1);
  QImage b = SnapshotWindow(window);
  std::vector<ControlBounds> bounds;
  for (QWidget* child : ChildControls(window.Form())) {
    const QRect g = child->geometry();
    // Only a control hidden itself goes without a frame, not one whose
    // window is not shown yet.
    bounds.push_back({g.x(), g.y(), g.width(), g.height(), !child->isHidden()});
  }
  BevelAll(ViewOf(b), bounds);
  window.DrawPicture(b);
}

QImage GrabDesktop(QWidget* window, const QRect& area) {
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
        picture.fill(kDesktopColour);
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
    picture.fill(kDesktopColour);
  }
  return picture;
}

}  // namespace glenvor::qt
