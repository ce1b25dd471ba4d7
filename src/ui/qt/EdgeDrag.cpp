#include "ui/qt/EdgeDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "ui/qt/SystemMove.h"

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
  drag_ = Drag{};
  drag_.pending = true;
  drag_.command = command;
  drag_.pressGlobal = lastPressGlobal_;
  drag_.startGeometry = window_.geometry();
}

void EdgeDrag::Press(const QMouseEvent& event) {
  lastPressGlobal_ = event.globalPosition().toPoint();
}

bool EdgeDrag::Move(const QMouseEvent& event) {
  if (!drag_.pending) return false;
  if (!(event.buttons() & Qt::LeftButton)) {
    // The release went elsewhere: the drag is over and this is a plain move.
    End();
    return false;
  }
  const QPoint global = event.globalPosition().toPoint();
  if (drag_.following) {
    Follow(global);
    return true;
  }
  if ((global - drag_.pressGlobal).manhattanLength() < QApplication::startDragDistance())
    return true;
  // Only a move goes to the window system. The window's size is fixed: a
  // size drag run by a window manager fights the size rule (openbox left
  // the X window wider than the window believed it was), so the window
  // follows a size drag itself and its size rule sets the size back.
  bool started = false;
  QWindow* window = window_.windowHandle();
  // The window system's move counts from the press, so the way dragged
  // until now is not lost.
  if (window && EdgesOfCommand(drag_.command).IsMove())
    started = StartSystemMoveFrom(window_, drag_.pressGlobal, global);
  if (started) {
    drag_ = Drag{};
  } else {
    drag_.following = true;
    window_.grabMouse();
    Follow(global);
  }
  return true;
}

void EdgeDrag::Release(const QMouseEvent& event) {
  if (drag_.pending && event.button() == Qt::LeftButton) End();
}

void EdgeDrag::Follow(const QPoint& globalPos) {
  window_.setGeometry(
      DraggedGeometry(drag_.startGeometry, drag_.command, globalPos - drag_.pressGlobal));
}

void EdgeDrag::End() {
  if (drag_.following) window_.releaseMouse();
  drag_ = Drag{};
}

}  // namespace glenvor::qt
