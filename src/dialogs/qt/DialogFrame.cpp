/*
 * Adapts the dialogs to the window system, which is told by the name of Qt's platform plugin.
 * Under xcb the Motif hints ask the window manager for a reduced frame; under Wayland
 * DialogDrawsOwnFrame tells the dialog to draw its own. DialogOwner finds the window a dialog
 * belongs to.
 */
#include "dialogs/qt/DialogFrame.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace glenvor::qt {

namespace {

// The Motif window manager hints: flags, functions, decorations, input
// mode, status.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kHintDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;

}  // namespace

bool WindowSystemTellsPlaces() {
  // A prefix test, since Qt also has plugin names such as "wayland-egl".
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool DialogDrawsOwnFrame() { return !WindowSystemTellsPlaces(); }

void AskForBareTitleBar(QWidget& dialog) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  static constexpr char kName[] = "_MOTIF_WM_HINTS";
  // The 0 has the server create the atom if it does not exist yet; the length leaves out the
  // closing zero byte.
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof kName - 1, kName);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return;
  // The first word says which of the others count, so the input mode and status at the end are
  // ignored.
  const std::array<std::uint32_t, 5> hints{kHintFunctions | kHintDecorations, kFunctionMove,
                                           kDecorationBorder | kDecorationTitle, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(dialog.winId()),
                      reply->atom, reply->atom, 32, hints.size(), hints.data());
  // xcb hands the reply over as malloc memory that the caller must free.
  std::free(reply);
  // Requests wait in a buffer; the flush sends this one now rather than at some later call.
  xcb_flush(connection);
}

QWidget* DialogOwner() {
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isWindow() && !(w->windowType() == Qt::Popup)) return w;
  return nullptr;
}

}  // namespace glenvor::qt
