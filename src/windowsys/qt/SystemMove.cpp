#include "windowsys/qt/SystemMove.h"

#include <xcb/xcb.h>

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdint>

#include "windowsys/qt/Xcb.h"

namespace glenvor::qt {

namespace {

// Whether the window manager announces the move request in _NET_SUPPORTED.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
  const xcb_atom_t supported = XcbAtom(c, "_NET_SUPPORTED");
  const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == atom) return true;
  return false;
}

}  // namespace

bool StartSystemMoveFrom(QWidget& window, const QPoint& pressGlobal, const QPoint& nowGlobal) {
  QWindow* handle = window.windowHandle();
  if (!handle) return false;
  xcb_connection_t* c = X11Connection();
  if (!c) return handle->startSystemMove();

  const auto wid = static_cast<xcb_window_t>(window.winId());
  const XcbReply<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(c, xcb_query_pointer(c, wid), nullptr));
  if (!pointer) return false;
  const xcb_window_t root = pointer->root;
  const xcb_atom_t moveResize = XcbAtom(c, "_NET_WM_MOVERESIZE");
  if (moveResize == XCB_ATOM_NONE || !Supported(c, root, moveResize)) return false;

  // The press's place in the screen's pixels: the pointer's place now, less
  // the way since the press (Qt's pixels scaled to the screen's).
  const qreal ratio = handle->devicePixelRatio();
  const QPoint way = nowGlobal - pressGlobal;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = wid;
  message.type = moveResize;
  message.data.data32[0] =
      static_cast<std::uint32_t>(pointer->root_x - std::lround(way.x() * ratio));
  message.data.data32[1] =
      static_cast<std::uint32_t>(pointer->root_y - std::lround(way.y() * ratio));
  message.data.data32[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
  message.data.data32[3] = XCB_BUTTON_INDEX_1;
  message.data.data32[4] = 1;  // a normal application
  // The window manager takes the pointer: the press's grab is let go.
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
  return true;
}

}  // namespace glenvor::qt
