/*
 * Asks the X server where a window is and converts the answer to Qt's scaled pixels, giving
 * nothing as soon as a needed object or reply is missing.
 */
#include "windowsys/qt/ShownPlace.h"

#include <xcb/xcb.h>

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "windowsys/WindowSystem.h"
#include "windowsys/qt/Xcb.h"

namespace glenvor::qt {

std::optional<QPoint> ShownPlace(const QWidget& window) {
  xcb_connection_t* c = X11Connection();
  const QWindow* handle = window.windowHandle();
  // Asked without making an X window for a widget that has none yet.
  const auto wid = static_cast<xcb_window_t>(window.internalWinId());
  if (!c || !handle || !handle->screen() || !wid) return std::nullopt;
  // Only the root window is taken from this reply; its x and y are relative to the parent, which
  // may be the window manager's frame.
  const XcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, wid), nullptr));
  if (!geometry) return std::nullopt;
  // Translating the window's own 0,0 to the root gives its place on the screen however many frames
  // lie between.
  const XcbReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, wid, geometry->root, 0, 0), nullptr));
  if (!place) return std::nullopt;
  const QPoint start = handle->screen()->geometry().topLeft();
  const double ratio = handle->devicePixelRatio();
  return QPoint(FromWindowSystemPixels(place->dst_x, start.x(), ratio),
                FromWindowSystemPixels(place->dst_y, start.y(), ratio));
}

}  // namespace glenvor::qt
