/*
 * Asks the running window system how it frames windows and, on X11, tells the window manager which
 * decorations a dialog wants. The questions only gather facts, the platform's name and the name
 * the window manager announces, and leave the verdict to the plain rules of the same names in the
 * outer namespace. The window manager's name is read anew at each question, which waits for the X
 * server's replies. Without an X11 connection the window manager question answers false and the
 * request for a bare title bar does nothing.
 */
#include "windowsys/qt/Frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "windowsys/WindowSystem.h"
#include "windowsys/qt/Xcb.h"

namespace glenvor::qt {

namespace {

// The Motif window manager hints: flags, functions, decorations, input
// mode, status.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kHintDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;

// Blocks until the server replies. The limit of 256 counts 32-bit units, so at most 1024 bytes of
// the value arrive; an error gives a null reply, its details dropped.
XcbReply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window,
                                            xcb_atom_t name, xcb_atom_t type) {
  return XcbReply<xcb_get_property_reply_t>(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 256), nullptr));
}

// The running window manager's name as it announces it (EWMH), empty when
// there is none or it says nothing.
std::string WindowManagerName(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return {};
  const auto check =
      Property(c, screen->root, XcbAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  // A property that is not set still brings a reply, with format 0 and no value, so format and
  // length are checked before four bytes are read as a window id.
  if (!check || check->format != 32 || xcb_get_property_value_length(check.get()) < 4) return {};
  const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
  // The name stands on the window the root's property points to, not on the root itself.
  const auto name = Property(c, wm, XcbAtom(c, "_NET_WM_NAME"), XcbAtom(c, "UTF8_STRING"));
  if (!name || name->format != 8) return {};
  // The property's bytes carry no terminating zero, so the length has to be passed along.
  return {static_cast<const char*>(xcb_get_property_value(name.get())),
          static_cast<std::size_t>(xcb_get_property_value_length(name.get()))};
}

}  // namespace

bool WindowSystemTellsPlaces() {
  return PlatformTellsPlaces(QGuiApplication::platformName().toStdString());
}

bool WindowManagerKeepsTitleButtons() {
  xcb_connection_t* c = X11Connection();
  return c && glenvor::WindowManagerKeepsTitleButtons(WindowManagerName(c));
}

bool DialogDrawsOwnFrame() {
  return glenvor::DialogDrawsOwnFrame(WindowSystemTellsPlaces(), WindowManagerKeepsTitleButtons());
}

void AskForBareTitleBar(QWidget& dialog) {
  // A frameless dialog draws its title itself.
  if (dialog.windowFlags() & Qt::FramelessWindowHint) return;
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  const xcb_atom_t atom = XcbAtom(connection, "_MOTIF_WM_HINTS");
  if (atom == XCB_ATOM_NONE) return;
  // The first word says which of the others count: functions (move alone) and decorations (border
  // and title). Input mode and status stay 0 and unflagged.
  const std::array<std::uint32_t, 5> hints{kHintFunctions | kHintDecorations, kFunctionMove,
                                           kDecorationBorder | kDecorationTitle, 0, 0};
  // Format 32 makes the length a count of 32-bit items, five here, not of bytes.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(dialog.winId()),
                      atom, atom, 32, hints.size(), hints.data());
  // xcb only queues the request; without the flush it could still be waiting here when the window
  // is mapped.
  xcb_flush(connection);
}

void PinSize(QWidget& window, const QSize& size) { window.setFixedSize(size); }

}  // namespace glenvor::qt
