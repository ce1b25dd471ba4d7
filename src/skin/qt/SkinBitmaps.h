// The skin bitmaps of the main window, compiled into the program as resources
// ":/skin/BG001" ... ":/skin/BG022" (drawn at build time by glenvor-skingen).
#pragma once

#include <QImage>
#include <string>

namespace glenvor::qt {

// The bitmap of that name ("BG001" ... "BG022", case-sensitive) as an opaque
// Format_RGBX8888 image; a null image for any other name, without a message.
QImage LoadSkinBitmap(const std::string& name);

// Whether LoadSkinBitmap(name) gives an image.
bool SkinBitmapExists(const std::string& name);

}  // namespace glenvor::qt
