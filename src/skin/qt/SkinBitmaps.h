// The skin bitmaps of the main window, compiled into the program as resources
// ":/skin/BG001" ... ":/skin/BG022" (drawn at build time by glenvor-skingen).
#pragma once

#include <QImage>
#include <QString>

namespace glenvor::qt {

// The resource path of skin bitmap `bitmapNo` (1 to kSkinBitmapCount); an
// empty path for any other number. Registers the resources on first use.
QString SkinResourcePath(int bitmapNo);

// Skin bitmap `bitmapNo` as an opaque Format_RGBX8888 image; a null image for
// a number without a bitmap, without a message.
QImage LoadSkinBitmap(int bitmapNo);

}  // namespace glenvor::qt
