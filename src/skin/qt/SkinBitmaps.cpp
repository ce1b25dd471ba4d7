#include "skin/qt/SkinBitmaps.h"

#include <QFile>
#include <QString>

// The bitmaps are compiled into a static library: its resources must be
// registered by name before first use, or every load gives a null image.
static void InitSkinResource() { Q_INIT_RESOURCE(glenvor_skin); }

namespace glenvor::qt {

namespace {

// "BG" and three digits: anything else could reach other resources
// (":/skin/../help/..." or an alias that is not a skin).
bool WellFormed(const std::string& name) {
  if (name.size() != 5 || name[0] != 'B' || name[1] != 'G') return false;
  for (std::size_t i = 2; i < 5; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

QString ResourcePath(const std::string& name) {
  static const bool registered = (InitSkinResource(), true);
  (void)registered;
  return QStringLiteral(":/skin/") +
         QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

bool SkinBitmapExists(const std::string& name) {
  return WellFormed(name) && QFile::exists(ResourcePath(name));
}

QImage LoadSkinBitmap(const std::string& name) {
  if (!SkinBitmapExists(name)) return {};
  QImage image(ResourcePath(name));
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_RGBX8888);
}

}  // namespace glenvor::qt
