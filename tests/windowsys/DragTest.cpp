/*
 * Checks by table how the phase of a drag, the state of the button and the distance moved together
 * decide the next step.
 */
#include "windowsys/Drag.h"

#include <gtest/gtest.h>

namespace glenvor {
namespace {

TEST(Drag, MovesOnlyPastTheDragDistanceWithTheButtonDown) {
  constexpr int kDistance = 10;
  // A button that is up ends a running drag whatever the distance: 300 gives Ended, not Start. The
  // threshold itself counts as moved, so 9 is held and 10 starts. Once following, the distance no
  // longer matters, and 0 still follows.
  const struct {
    const char* name;
    DragPhase phase;
    bool buttonDown;
    int way;
    DragStep step;
  } cases[] = {
      {"no drag", DragPhase::None, true, 50, DragStep::NotOurs},
      {"no drag, no button", DragPhase::None, false, 50, DragStep::NotOurs},
      {"a press, not moved", DragPhase::Pressed, true, 0, DragStep::Held},
      {"just short of the distance", DragPhase::Pressed, true, kDistance - 1, DragStep::Held},
      {"at the distance", DragPhase::Pressed, true, kDistance, DragStep::Start},
      {"far past it", DragPhase::Pressed, true, 300, DragStep::Start},
      {"the release went elsewhere", DragPhase::Pressed, false, 300, DragStep::Ended},
      {"following, back near the press", DragPhase::Following, true, 0, DragStep::Follow},
      {"following, released elsewhere", DragPhase::Following, false, 40, DragStep::Ended},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextDragStep(c.phase, c.buttonDown, c.way, kDistance), c.step) << c.name;
}

}  // namespace
}  // namespace glenvor
