#pragma once
// The main window's skin steps: the two numbers read and stored, the skin
// composed anew (at each size fix, "B" and "E"), the desktop as skin ("D")
// and the picture every repaint draws. TfMain's handlers call each in one
// line; the picture and the two numbers stay the window's own fields, which
// this object works on.

#include <QImage>
#include <cstdint>
#include <memory>

#include "settings/miniini.h"
#include "skin/qt/SkinQt.h"

namespace glenvor::qt {

class WindowSkin {
 public:
  WindowSkin(SkinWindow& window, std::unique_ptr<QImage>& picture, std::int32_t& bitmapNo,
             std::int32_t& shadeNo)
      : window_(window), picture_(picture), bitmapNo_(bitmapNo), shadeNo_(shadeNo) {}

  // At the window's creation: the two numbers (0 when absent or not a
  // number), and the shade profiles.
  void StartUp(TMiniIni& settings);
  // Composes the skin anew from the plain window and keeps the result; a
  // bitmap number below 1 becomes 8, a shade number without a profile 0.
  void Refresh();
  // "B": the next skin bitmap, 22 followed by 1; then Refresh.
  void NextBitmap();
  // "E": the next edge shading, 11 followed by 0; then Refresh.
  void NextShading();
  // "D": the desktop's picture behind the window, with the first profile;
  // the numbers stay, so the next Refresh brings the bitmap skin back.
  void Desktop();
  // At the window's close: the two numbers into the settings.
  void Store(TMiniIni& settings) const;
  // At the window's release: the kept picture goes.
  void Release() { picture_.reset(); }

 private:
  // Makes `picture` the one every repaint draws.
  void Keep(const QImage& picture);

  SkinWindow& window_;
  std::unique_ptr<QImage>& picture_;
  std::int32_t& bitmapNo_;
  std::int32_t& shadeNo_;
};

}  // namespace glenvor::qt
