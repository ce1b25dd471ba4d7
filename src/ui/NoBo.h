#pragma once
// Moving and sizing a window that has no system frame: a strip along each
// edge of the window's own surface shows the pointer shape of what a press
// there would do, and a left press hands that move or size to the window
// system. The window's cursor carries the zone from the move to the press.

#include <cstdint>

namespace glenvor {

// Pointer shapes, by the values the rest of the program stores.
enum TCursor : std::int32_t {
  crDefault = 0,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crSizeAll = -22,
};

// Width of the edge strips in pixels. Starts at 0; the first SetEdgeCursor
// replaces any value outside 2..30 with 8.
extern std::int32_t EdgeZone;
// Only the top strip (moving) is active; the window cannot be sized.
extern bool MoveOnly;

// System commands: size from an edge or corner, or move by dragging.
enum SysCommand : std::uint32_t {
  scSizeLeft = 0xF001,
  scSizeRight = 0xF002,
  scSizeTopLeft = 0xF004,
  scSizeTopRight = 0xF005,
  scSizeBottom = 0xF006,
  scSizeBottomLeft = 0xF007,
  scSizeBottomRight = 0xF008,
  scDragMove = 0xF012,
};

enum class MouseButton { Left, Right, Middle, Other };

// What the two operations need of a window. Positions are relative to its
// outer top-left corner: the client area is the whole window.
class EdgeWindow {
 public:
  virtual ~EdgeWindow() = default;
  virtual std::int32_t OuterWidth() const = 0;
  virtual std::int32_t OuterHeight() const = 0;
  virtual TCursor Cursor() const = 0;
  virtual void SetCursor(TCursor cursor) = 0;
  virtual void ReleaseCapture() = 0;
  // Starts the window system's interactive move or size for `command`.
  virtual void SendSysCommand(SysCommand command) = 0;
};

// Called for every mouse move over the window's own surface.
void SetEdgeCursor(EdgeWindow& window, std::int32_t x, std::int32_t y);

// Called for every button press there; y is not used.
void StartEdgeDrag(EdgeWindow& window, MouseButton button, std::int32_t x, std::int32_t y);

// Which edges a size command drags (a move command has none).
struct CommandEdges {
  bool Left = false, Top = false, Right = false, Bottom = false;
  bool IsMove() const { return !Left && !Top && !Right && !Bottom; }
};
CommandEdges EdgesOfCommand(SysCommand command);

}  // namespace glenvor
