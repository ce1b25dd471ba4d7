/*
 * Turns the pointer's place near a window's edges into a cursor shape, and a left press into the
 * matching move or size command. SetEdgeCursor has to run before StartEdgeDrag, which reads back
 * the window's cursor and the EdgeZone it put in range. EdgesOfCommand maps a command to the edges
 * it moves.
 */
#include "ui/NoBo.h"

namespace glenvor {

std::int32_t EdgeZone = 0;
bool MoveOnly = false;

void SetEdgeCursor(EdgeWindow& window, std::int32_t x, std::int32_t y) {
  if (EdgeZone < 2 || EdgeZone > 30) EdgeZone = 8;
  const std::int32_t z = EdgeZone;
  const std::int32_t w = window.OuterWidth();
  const std::int32_t h = window.OuterHeight();

  const bool top = y < z;
  bool left = false, right = false, bottom = false;
  if (!MoveOnly) {
    left = x < z;
    // With w 400 and z 8 this holds for x 392 to 399, as wide as 0 to 7 on the left.
    right = w - x <= z;
    bottom = h - y <= z;
  }

  // Each rule that holds overrides the ones before it.
  TCursor shape = crDefault;
  if (bottom) shape = crSizeNS;
  if (top) shape = crSizeAll;
  if (left || right) shape = crSizeWE;
  // Corners are tested last, or the single-edge shapes would hide them.
  if ((left && top) || (right && bottom)) shape = crSizeNWSE;
  if ((right && top) || (left && bottom)) shape = crSizeNESW;

  if (window.Cursor() != shape) window.SetCursor(shape);
}

void StartEdgeDrag(EdgeWindow& window, MouseButton button, std::int32_t x, std::int32_t /*y*/) {
  const TCursor cursor = window.Cursor();
  if (button != MouseButton::Left || cursor == crDefault) return;
  window.ReleaseCapture();

  // Opposite sides share a shape, so x decides: crSizeNWSE at the left means the top left corner.
  const bool atLeft = x < EdgeZone;
  switch (cursor) {
    case crSizeWE:
      window.SendSysCommand(atLeft ? scSizeLeft : scSizeRight);
      break;
    case crSizeNS:
      window.SendSysCommand(scSizeBottom);
      break;
    case crSizeNWSE:
      window.SendSysCommand(atLeft ? scSizeTopLeft : scSizeBottomRight);
      break;
    case crSizeNESW:
      window.SendSysCommand(atLeft ? scSizeBottomLeft : scSizeTopRight);
      break;
    case crSizeAll:
      window.SendSysCommand(scDragMove);
      break;
    default:
      break;  // a cursor set by someone else: nothing to start
  }
}

CommandEdges EdgesOfCommand(SysCommand command) {
  // The edges each size command moves: left, top, right, bottom.
  const bool left =
      command == scSizeLeft || command == scSizeTopLeft || command == scSizeBottomLeft;
  const bool right =
      command == scSizeRight || command == scSizeTopRight || command == scSizeBottomRight;
  // The top edge moves only with a corner; scDragMove matches none of these tests, so IsMove holds
  // for it.
  const bool top = command == scSizeTopLeft || command == scSizeTopRight;
  const bool bottom =
      command == scSizeBottom || command == scSizeBottomLeft || command == scSizeBottomRight;
  return CommandEdges{left, top, right, bottom};
}

}  // namespace glenvor
