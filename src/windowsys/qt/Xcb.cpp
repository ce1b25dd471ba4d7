/*
 * Borrows the X connection Qt itself holds and turns names into atoms, each lookup a blocking
 * round trip with nothing cached.
 */
#include "windowsys/qt/Xcb.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <cstdint>
#include <cstring>

namespace glenvor::qt {

xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  // The connection stays Qt's: callers must not close it.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t XcbAtom(xcb_connection_t* c, const char* name) {
  // With 0 for only_if_exists the server makes an unknown atom, so a new name still gets one.
  const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace glenvor::qt
