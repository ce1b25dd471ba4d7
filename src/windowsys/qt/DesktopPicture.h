#pragma once
// The desktop's picture behind a window, as the screen shows it.

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace glenvor::qt {

// The screen's picture of `area` (global coordinates) without `window` on
// it: the window steps aside while the picture is taken. `fill` where the
// platform gives no picture and where the area leaves the window's screen.
QImage ScreenPictureWithout(QWidget* window, const QRect& area, const QColor& fill);

}  // namespace glenvor::qt
