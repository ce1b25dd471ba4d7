#include "skin/qt/SkinBitmaps.h"

#include "skin/shades.h"

// The bitmaps are compiled into a static library: its resources must be
// registered by name before first use, or every load gives a null image.
static void InitSkinResource() { Q_INIT_RESOURCE(glenvor_skin); }

namespace glenvor::qt {

QString SkinResourcePath(int bitmapNo) {
  if (bitmapNo < 1 || bitmapNo > kSkinBitmapCount) return {};
  static const bool registered = (InitSkinResource(), true);
  (void)registered;
  return QStringLiteral(":") + QLatin1String(kSkinResourcePrefix) + QStringLiteral("/") +
         QString::fromStdString(SkinBitmapName(bitmapNo));
}

QImage LoadSkinBitmap(int bitmapNo) {
  const QString path = SkinResourcePath(bitmapNo);
  if (path.isEmpty()) return {};
  const QImage image(path);
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_RGBX8888);
}

}  // namespace glenvor::qt
