#include "ui/qt/WindowSkin.h"

#include <cstddef>

#include "skin/shades.h"
#include "util/SettingsKeys.h"

namespace glenvor::qt {

void WindowSkin::StartUp(TMiniIni& settings) {
  bitmapNo_ = settings.ReadInteger(keys::kBitmapNo);
  shadeNo_ = settings.ReadInteger(keys::kShadeNo);
  BuildShadeProfiles();
}

void WindowSkin::Refresh() {
  if (picture_) {
    picture_.reset();
    window_.ProcessMessages();
  }
  // Start from the plain window: white surface and controls.
  window_.DrawPicture(QImage());
  window_.ProcessMessages();
  if (bitmapNo_ < 1) bitmapNo_ = 8;
  // A stored number past the built profiles must not index beyond them.
  if (shadeNo_ < 0 || shadeNo_ > kLastShadeProfile) shadeNo_ = 0;
  ApplySkin(window_, ShadeProfiles[std::size_t(shadeNo_)], bitmapNo_);
  BevelControls(window_);
  Keep(SnapshotWindow(window_));
}

// Counted up without overflow, whatever number was stored.
void WindowSkin::NextBitmap() {
  bitmapNo_ = bitmapNo_ >= kSkinBitmapCount ? 1 : bitmapNo_ + 1;
  Refresh();
}

void WindowSkin::NextShading() {
  shadeNo_ = shadeNo_ >= kLastShadeProfile ? 0 : shadeNo_ + 1;
  Refresh();
}

void WindowSkin::Desktop() { Keep(ApplyDesktopSkin(window_, ShadeProfiles[0], true)); }

void WindowSkin::Store(TMiniIni& settings) const {
  settings.WriteInteger(keys::kBitmapNo, bitmapNo_);
  settings.WriteInteger(keys::kShadeNo, shadeNo_);
}

void WindowSkin::Keep(const QImage& picture) {
  // Held in the screen's own format, so a repaint draws it unconverted.
  picture_ = std::make_unique<QImage>(picture.convertToFormat(QImage::Format_RGB32));
  window_.Form().update();
}

}  // namespace glenvor::qt
