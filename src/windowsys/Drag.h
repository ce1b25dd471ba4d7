#pragma once
// The one rule of a drag that moves a window without a system frame (the
// main window's edges, a dialog's own title): nothing moves until the
// pointer has gone past the drag distance with the button down, since a
// move handed to the window system at the bare press would swallow the
// next click (openbox); then the window system is asked to move the
// window, and where it will not (no window manager, or a size drag, which
// a window manager would run against the window's fixed size) the window
// follows the pointer itself until the button goes up.

namespace glenvor {

// Where a drag stands between pointer events.
enum class DragPhase {
  None,       // no drag: the pointer's moves are the window's own
  Pressed,    // pressed, not past the drag distance yet
  Following,  // the window follows the pointer itself
};

// What one move of the pointer does to the drag.
enum class DragStep {
  NotOurs,  // no drag under way
  Ended,    // the button went up unseen (the release went elsewhere)
  Held,     // still within the drag distance: nothing moves
  Start,    // past the drag distance: the window system's move, else follow
  Follow,   // the window follows the pointer
};

// The step for a pointer move `wayLength` (Manhattan length, from the
// press) with the button down or not.
DragStep NextDragStep(DragPhase phase, bool buttonDown, int wayLength, int dragDistance);

}  // namespace glenvor
