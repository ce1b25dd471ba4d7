/*
 * Reads, sets and corrects a window's bounds for the settings. SetLeft and SetTop record the place
 * in placed_ as well as moving the window; Place answers from placed_, the window system or Qt, in
 * that order of need. KeepOnScreen moves the window without touching placed_, so a correction is
 * not reported where places are not told.
 */
#include "ui/qt/WindowPlace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "ui/Placement.h"
#include "util/SettingsKeys.h"
#include "windowsys/qt/ShownPlace.h"

namespace glenvor::qt {

WindowPlace::WindowPlace(QWidget& window, std::function<bool()> tellsPlaces)
    : window_(window), tellsPlaces_(std::move(tellsPlaces)) {}

bool WindowPlace::TellsPlaces() const { return !tellsPlaces_ || tellsPlaces_(); }

QPoint WindowPlace::Place() const {
  if (!TellsPlaces()) return placed_;
  // An empty answer leaves shown_ as it was; Qt's position serves only until a first answer has
  // come.
  if (const std::optional<QPoint> shown = ShownPlace(window_)) shown_ = shown;
  return shown_.value_or(window_.pos());
}

void WindowPlace::KeepOnScreen(QSize size) {
  const QRect window(window_.pos(), size);
  // A window left on a screen that is gone comes to this window's screen.
  const QScreen* s = QGuiApplication::screenAt(window.center());
  if (!s) s = window_.screen();
  if (!s) return;
  // Leaves out panels and docks, and need not start at 0,0 on a second screen.
  const QRect a = s->availableGeometry();
  const ScreenRect placed = WhollyVisible({window.x(), window.y(), window.width(), window.height()},
                                          {a.x(), a.y(), a.width(), a.height()});
  if (QPoint(placed.Left, placed.Top) != window_.pos()) window_.move(placed.Left, placed.Top);
}

std::string WindowPlace::ComponentName() const { return keys::kMainWindow; }
std::int32_t WindowPlace::Width() const { return window_.width(); }
std::int32_t WindowPlace::Height() const { return window_.height(); }

void WindowPlace::SetLeft(std::int32_t v) {
  placed_.setX(v);
  window_.move(v, window_.y());
}

void WindowPlace::SetTop(std::int32_t v) {
  placed_.setY(v);
  window_.move(window_.x(), v);
}

void WindowPlace::SetWidth(std::int32_t v) { window_.resize(v, window_.height()); }
void WindowPlace::SetHeight(std::int32_t v) { window_.resize(window_.width(), v); }

}  // namespace glenvor::qt
