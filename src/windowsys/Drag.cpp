/*
 * Decides what one pointer move does to a drag from its phase, the button and the way gone.
 */
#include "windowsys/Drag.h"

namespace glenvor {

DragStep NextDragStep(DragPhase phase, bool buttonDown, int wayLength, int dragDistance) {
  if (phase == DragPhase::None) return DragStep::NotOurs;
  // Tested before the phase, so a missed release ends a following drag as well as a pressed one.
  if (!buttonDown) return DragStep::Ended;
  if (phase == DragPhase::Following) return DragStep::Follow;
  return wayLength < dragDistance ? DragStep::Held : DragStep::Start;
}

}  // namespace glenvor
