#pragma once
// The edge strips of NoBo on a Qt window without a system frame: the
// window's cursor, and the move or size a press asks for, run as the one
// frameless drag (windowsys/qt/FramelessDrag.h). Only a move goes to the
// window system; the window follows every size drag itself, as its size is
// fixed and a window manager's resize would fight that.

#include <QPoint>
#include <QRect>

#include "ui/NoBo.h"
#include "windowsys/qt/FramelessDrag.h"

class QMouseEvent;
class QWidget;

namespace glenvor::qt {

class EdgeDrag : public EdgeWindow {
 public:
  explicit EdgeDrag(QWidget& window) : window_(window), drag_(window) {}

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
  QWidget& window_;
  TCursor cursor_ = crDefault;
  QPoint lastPressGlobal_;
  // A move or size asked for by a press, not yet handed over or ended.
  FramelessDrag drag_;
};

// The button of a press as the edge rules know it.
MouseButton ToMouseButton(Qt::MouseButton button);

// Where a window that stood at `start` stands after `command` dragged it by
// `delta`: a move shifts it, a size moves only the edges the command drags.
QRect DraggedGeometry(const QRect& start, SysCommand command, const QPoint& delta);

}  // namespace glenvor::qt
