#pragma once
// The main window's place and size as the settings store and restore them
// ("fMainRECT"), and its keeping on its screen. Where the window system
// cannot tell the window's place (Wayland), the place last set stands, so
// quitting keeps the stored one. On X the server is asked, as Qt's own idea
// can be a window manager's passing place; once the X window is gone (the
// release after the close), the last answer stands.

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "settings/miniini.h"

class QWidget;

namespace glenvor::qt {

class WindowPlace : public BoundsTarget {
 public:
  // `tellsPlaces` may be empty: then places are told.
  WindowPlace(QWidget& window, std::function<bool()> tellsPlaces);

  // Whether the window system tells the window's place.
  bool TellsPlaces() const;
  // Where the window stands.
  QPoint Place() const;
  // Moves the window, where needed, to stand wholly at `size` on its screen
  // (the window's own screen when the one it stood on is gone).
  void KeepOnScreen(QSize size);

  std::string ComponentName() const override;
  std::int32_t Left() const override { return Place().x(); }
  std::int32_t Top() const override { return Place().y(); }
  std::int32_t Width() const override;
  std::int32_t Height() const override;
  void SetLeft(std::int32_t v) override;
  void SetTop(std::int32_t v) override;
  void SetWidth(std::int32_t v) override;
  void SetHeight(std::int32_t v) override;

 private:
  QWidget& window_;
  std::function<bool()> tellsPlaces_;
  QPoint placed_{10, 122};               // the place last set, for Left and Top
  mutable std::optional<QPoint> shown_;  // where the X server last said it stood
};

}  // namespace glenvor::qt
