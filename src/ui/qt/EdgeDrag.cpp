/*
 * Turns a press on the edge strips of a frameless window into a move or a size. Press notes where
 * the button went down; SendSysCommand starts the drag from that point, so Press has to run first.
 * Move and Release then pass the later mouse events to the same drag.
 */
#include "ui/qt/EdgeDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace glenvor::qt {

namespace {

Qt::CursorShape ShapeOf(TCursor cursor) {
  switch (cursor) {
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

MouseButton ToMouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return MouseButton::Other;
  }
}

// Coordinates change edge by edge, so the opposite edge stays put: a start at x 100, 200 wide,
// with its left edge dragged by 10, ends at x 110, 190 wide.
QRect DraggedGeometry(const QRect& start, SysCommand command, const QPoint& delta) {
  QRect r = start;
  const CommandEdges edges = EdgesOfCommand(command);
  if (edges.IsMove()) return r.translated(delta);
  if (edges.Left) r.setLeft(r.left() + delta.x());
  if (edges.Right) r.setRight(r.right() + delta.x());
  if (edges.Top) r.setTop(r.top() + delta.y());
  if (edges.Bottom) r.setBottom(r.bottom() + delta.y());
  return r;
}

std::int32_t EdgeDrag::OuterWidth() const { return window_.width(); }
std::int32_t EdgeDrag::OuterHeight() const { return window_.height(); }

void EdgeDrag::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  if (cursor == crDefault)
    window_.unsetCursor();
  else
    window_.setCursor(ShapeOf(cursor));
}

void EdgeDrag::ReleaseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

void EdgeDrag::SendSysCommand(SysCommand command) {
  // The geometry is taken once, when the drag begins. Each step is worked out from this copy and
  // not from the window as it now stands, or the steps would add up.
  const QRect start = window_.geometry();
  drag_.Begin(lastPressGlobal_, EdgesOfCommand(command).IsMove(),
              [this, start, command](const QPoint& way) {
                window_.setGeometry(DraggedGeometry(start, command, way));
              });
}

void EdgeDrag::Press(const QMouseEvent& event) {
  lastPressGlobal_ = event.globalPosition().toPoint();
}

bool EdgeDrag::Move(const QMouseEvent& event) {
  const FramelessDrag::Moved moved = drag_.Move(event);
  // A move that ends the drag gives false as well, so the window's own handler still gets it.
  return moved != FramelessDrag::Moved::NotOurs && moved != FramelessDrag::Moved::Ended;
}

void EdgeDrag::Release(const QMouseEvent& event) { drag_.Release(event); }

}  // namespace glenvor::qt
