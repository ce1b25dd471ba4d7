#pragma once
// The window system's interactive move, started as if from the press.

class QPoint;
class QWidget;

namespace glenvor::qt {

// Asks the window system to move `window` with the mouse, the pointer's
// way counted from `pressGlobal` (where the button went down) rather than
// from where the pointer is now, so the way dragged before the move starts
// is not lost. `nowGlobal` is the pointer's place now. On X11 this is the
// window manager's move request with the press's place; elsewhere Qt's own
// start (counted from the pointer's place now). False when the window
// system moves no windows (no window manager).
bool StartSystemMoveFrom(QWidget& window, const QPoint& pressGlobal, const QPoint& nowGlobal);

}  // namespace glenvor::qt
