#pragma once
// Where the window system really shows a top-level window.

#include <QPoint>
#include <optional>

class QWidget;

namespace glenvor::qt {

// The top-left corner of `window` as the X server has it now, in Qt's
// pixels; none off X or before the window exists there. Qt's own pos() can
// be stale: while openbox frames a new window, Qt may take 0,0 from the
// framing's ConfigureNotify (it asks the server where the window is only
// when it handles the event, and the frame may not be in place yet), and
// no later event tells it the place the window then has.
std::optional<QPoint> ShownPlace(const QWidget& window);

}  // namespace glenvor::qt
