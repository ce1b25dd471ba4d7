#include "skin/qt/SkinQt.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "skin/qt/SkinBitmaps.h"
#include "windowsys/qt/DesktopPicture.h"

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
  return ScreenPictureWithout(window, area, kDesktopColour);
}

}  // namespace glenvor::qt
