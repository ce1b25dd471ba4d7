#pragma once
// The edge strips of NoBo on a Qt window without a system frame: the
// window's cursor, and the move or size a press asks for. The window system
// is asked to move the window once the mouse has moved past the drag
// distance with the button down (asked for at the press, a system move
// would swallow the next click), counted from the press so the way already
// dragged is not lost; where it refuses (no window manager), and
// for every size drag (the window's size is fixed, and a window manager's
// resize would fight that), the window follows the mouse itself until the
// button is released.

#include <QPoint>
#include <QRect>

#include "ui/NoBo.h"

class QMouseEvent;
class QWidget;

namespace glenvor::qt {

class EdgeDrag : public EdgeWindow {
 public:
  explicit EdgeDrag(QWidget& window) : window_(window) {}

  // The window's own mouse events, each before the window's handler runs.
  // Press notes where the button went down; Move returns true when the
  // move belonged to a drag and the window must not handle it further.
  void Press(const QMouseEvent& event);
  bool Move(const QMouseEvent& event);
  void Release(const QMouseEvent& event);

  // EdgeWindow: the window's size and cursor, and the drag it asks for.
  std::int32_t OuterWidth() const override;
  std::int32_t OuterHeight() const override;
  TCursor Cursor() const override { return cursor_; }
  void SetCursor(TCursor cursor) override;
  void ReleaseCapture() override;
  void SendSysCommand(SysCommand command) override;

 private:
  void Follow(const QPoint& globalPos);
  void End();

  QWidget& window_;
  TCursor cursor_ = crDefault;
  QPoint lastPressGlobal_;
  // A move or size asked for by a press, not yet handed over or ended.
  struct Drag {
    bool pending = false;
    bool following = false;  // the window follows the mouse itself
    SysCommand command = scDragMove;
    QPoint pressGlobal;
    QRect startGeometry;
  } drag_;
};

// The button of a press as the edge rules know it.
MouseButton ToMouseButton(Qt::MouseButton button);

// Where a window that stood at `start` stands after `command` dragged it by
// `delta`: a move shifts it, a size moves only the edges the command drags.
QRect DraggedGeometry(const QRect& start, SysCommand command, const QPoint& delta);

}  // namespace glenvor::qt
