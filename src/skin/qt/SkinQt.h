#pragma once
// Composing the skin on a real window: take the window's picture, cover it
// with a tiled skin bitmap or the desktop, shade its edges, show it, and
// frame the child controls with bevels. The pixel work is the core's; this
// layer only moves pictures between Qt and the core's pixel view.

#include <QImage>
#include <QWidget>
#include <vector>

#include "skin/shades.h"

namespace glenvor::qt {

// What the skin needs of a window. Its own surface is a picture the window
// keeps and shows under its child controls (which draw themselves on top).
class SkinWindow {
 public:
  virtual ~SkinWindow() = default;
  // The form: its size and its direct child controls.
  virtual QWidget& Form() = 0;
  // The picture the window's own surface shows now, without its child
  // controls; the window's size, QImage::Format_RGBX8888.
  virtual QImage CurrentPicture() = 0;
  // Puts `picture` on the window's surface at (0, 0) and shows it at once.
  virtual void DrawPicture(const QImage& picture) = 0;
  // The desktop's own picture behind the window onto its surface.
  virtual void PaintDesktop() = 0;
  // Lets pending window events run.
  virtual void ProcessMessages() = 0;
};

// A view on the image's pixels (no copy); the image must be
// Format_RGBX8888, whose bytes R, G, B, X read as one 00BBGGRR value.
PixelView ViewOf(QImage& image);

// Any picture as an opaque RGBX8888 image of `size`, white where it does
// not reach.
QImage WorkingPicture(const QImage& picture, const QSize& size);

// A controls without a window of its own (a label, a picture, a speed
// button): bevelled before the windowed ones.
void MarkWindowless(QWidget* control);
bool IsWindowless(const QWidget* control);

// The form's direct child controls in bevel order: windowless ones first,
// then the windowed, each group in the order they were added.
std::vector<QWidget*> ChildControls(QWidget& form);

QImage SnapshotWindow(SkinWindow& window);
// Tiles skin bitmap `bitmapNo` over the window's picture; a number without a
// bitmap leaves the picture as it is. Either way the edges are shaded.
QImage ApplySkin(SkinWindow& window, const ShadeProfile& profile, int bitmapNo);
QImage ApplyDesktopSkin(SkinWindow& window, const ShadeProfile& profile, bool paintDesktop);
void RepaintChildren(SkinWindow& window);
void BevelControls(SkinWindow& window);

// The screen's picture of `area` (global coordinates) as the desktop shows
// it without `window` on it; a plain desktop colour where the platform
// gives no picture.
QImage GrabDesktop(QWidget* window, const QRect& area);

}  // namespace glenvor::qt
