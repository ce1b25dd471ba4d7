/*
 * Carries out the steps NextDragStep decides. Begin stores the press, Move either hands the window
 * to the window system or places it through the callback, and a release, a hand-over or a move
 * without the button ends the drag. phase_ ties these together, and the mouse grab is taken on
 * entering Following and given back in End.
 */
#include "windowsys/qt/FramelessDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

#include "windowsys/qt/SystemMove.h"

namespace glenvor::qt {

void FramelessDrag::Begin(const QPoint& pressGlobal, bool systemMay, Follow follow) {
  // A drag still under way is ended first, since overwriting phase_ would leave its mouse grab
  // behind.
  End();
  phase_ = DragPhase::Pressed;
  systemMay_ = systemMay;
  pressGlobal_ = pressGlobal;
  follow_ = std::move(follow);
}

FramelessDrag::Moved FramelessDrag::Move(const QMouseEvent& event) {
  const QPoint global = event.globalPosition().toPoint();
  switch (NextDragStep(phase_, (event.buttons() & Qt::LeftButton) != 0,
                       (global - pressGlobal_).manhattanLength(),
                       QApplication::startDragDistance())) {
    case DragStep::NotOurs:
      return Moved::NotOurs;
    case DragStep::Ended:
      End();
      return Moved::Ended;
    case DragStep::Held:
      return Moved::Held;
    case DragStep::Start:
      if (systemMay_ && StartSystemMoveFrom(window_, pressGlobal_, global)) {
        End();
        return Moved::HandedOver;
      }
      phase_ = DragPhase::Following;
      window_.grabMouse();
      // The way is the whole distance from the press, not the step since the last move: pressed at
      // 100,100 and now at 130,90, the callback gets 30,-10.
      follow_(global - pressGlobal_);
      return Moved::StartedFollowing;
    case DragStep::Follow:
      follow_(global - pressGlobal_);
      return Moved::Followed;
  }
  return Moved::NotOurs;
}

bool FramelessDrag::Release(const QMouseEvent& event) {
  if (!Active() || event.button() != Qt::LeftButton) return false;
  End();
  return true;
}

void FramelessDrag::End() {
  // The phase has to be tested before it is reset, as it alone tells whether the mouse was
  // grabbed.
  if (phase_ == DragPhase::Following) window_.releaseMouse();
  phase_ = DragPhase::None;
  follow_ = nullptr;
}

}  // namespace glenvor::qt
