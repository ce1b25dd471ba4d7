#pragma once
// A drag that moves a window without a system frame, by the rule of
// windowsys/Drag.h: the window system's move once the pointer is past the
// drag distance, counted from the press so the way already dragged is not
// lost; else the window follows the pointer, holding it so that its moves
// past the window's edge still arrive, until the button goes up.

#include <QPoint>
#include <functional>

#include "windowsys/Drag.h"

class QMouseEvent;
class QWidget;

namespace glenvor::qt {

class FramelessDrag {
 public:
  // Places the window for the way the pointer went since the press.
  using Follow = std::function<void(const QPoint& way)>;

  explicit FramelessDrag(QWidget& window) : window_(window) {}

  // A press that starts a drag at `pressGlobal`. `systemMay`: whether the
  // window system may run it (a move; a size drag never).
  void Begin(const QPoint& pressGlobal, bool systemMay, Follow follow);

  // What a pointer move did to the drag.
  enum class Moved {
    NotOurs,           // no drag under way
    Ended,             // the drag was over: the button went up elsewhere
    Held,              // within the drag distance: nothing moved
    HandedOver,        // the window system moves the window now
    StartedFollowing,  // past the drag distance, followed by the window
    Followed,          // followed again
  };
  Moved Move(const QMouseEvent& event);

  // True when the release of the left button ended a drag.
  bool Release(const QMouseEvent& event);

  bool Active() const { return phase_ != DragPhase::None; }

 private:
  void End();

  QWidget& window_;
  DragPhase phase_ = DragPhase::None;
  bool systemMay_ = false;
  QPoint pressGlobal_;
  Follow follow_;
};

}  // namespace glenvor::qt
