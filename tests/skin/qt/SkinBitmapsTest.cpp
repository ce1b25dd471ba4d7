// The skin bitmaps as the program sees them: compiled-in resources, loaded
// through LoadSkinBitmap.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "skin/qt/SkinBitmaps.h"
#include "skin/shades.h"

namespace glenvor::qt {
namespace {

// Skin bitmap n is kBitmaps[n - 1].
struct Expected {
  const char* name;
  int width;
  int height;
  bool palette;  // 8-bit with a palette, else 24-bit
};

const Expected kBitmaps[] = {
    {"BG001", 1023, 10, false}, {"BG002", 122, 128, true},  {"BG003", 128, 128, true},
    {"BG004", 130, 128, true},  {"BG005", 160, 120, true},  {"BG006", 75, 75, true},
    {"BG007", 96, 96, true},    {"BG008", 130, 125, true},  {"BG009", 216, 125, true},
    {"BG010", 145, 141, false}, {"BG011", 225, 111, false}, {"BG012", 43, 34, false},
    {"BG013", 68, 86, false},   {"BG014", 264, 191, true},  {"BG015", 150, 150, false},
    {"BG016", 200, 145, true},  {"BG017", 173, 143, false}, {"BG018", 100, 87, true},
    {"BG019", 130, 94, true},   {"BG020", 68, 78, false},   {"BG021", 128, 64, false},
    {"BG022", 180, 200, true},
};
static_assert(std::size(kBitmaps) == kSkinBitmapCount);

double Luminance(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

TEST(SkinBitmaps, EachLoadsOpaqueAtItsSizeFromAResourceOfItsFormat) {
  for (int n = 1; n <= kSkinBitmapCount; ++n) {
    const Expected& e = kBitmaps[n - 1];
    SCOPED_TRACE(e.name);
    // Also registers the resources.
    ASSERT_EQ(SkinResourcePath(n), QStringLiteral(":/skin/") + QString::fromLatin1(e.name));

    const QImage raw(SkinResourcePath(n));
    ASSERT_FALSE(raw.isNull());
    if (e.palette) {
      EXPECT_EQ(raw.format(), QImage::Format_Indexed8);
      EXPECT_EQ(raw.colorCount(), 256);
    } else {
      EXPECT_EQ(raw.format(), QImage::Format_RGB32);
    }
    EXPECT_FALSE(raw.hasAlphaChannel());

    const QImage image = LoadSkinBitmap(n);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGBX8888);
    EXPECT_EQ(image.width(), e.width);
    EXPECT_EQ(image.height(), e.height);
    int translucent = 0;
    for (int y = 0; y < image.height(); ++y) {
      const uchar* row = image.constScanLine(y);
      for (int x = 0; x < image.width(); ++x) translucent += row[4 * x + 3] != 0xFF;
    }
    EXPECT_EQ(translucent, 0);
    // The same picture as the resource, only converted.
    EXPECT_EQ(image.pixel(e.width / 2, e.height / 2), raw.pixel(e.width / 2, e.height / 2));
  }
}

// Labels in black text sit on these: light to medium, gentle contrast.
TEST(SkinBitmaps, SuitBlackText) {
  for (int bitmapNo = 1; bitmapNo <= kSkinBitmapCount; ++bitmapNo) {
    SCOPED_TRACE(kBitmaps[bitmapNo - 1].name);
    const QImage image = LoadSkinBitmap(bitmapNo);
    ASSERT_FALSE(image.isNull());
    double sum = 0, squares = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const double l = Luminance(image.pixel(x, y));
        sum += l;
        squares += l * l;
        dark += l < 90;
      }
    const double n = static_cast<double>(image.width()) * image.height();
    const double mean = sum / n;
    EXPECT_GE(mean, 130);
    EXPECT_LE(std::sqrt(squares / n - mean * mean), 30);
    EXPECT_LE(dark / n, 0.02);
  }
}

struct Look {
  double r, g, b, spread;
};

Look LookOf(const QImage& image) {
  double r = 0, g = 0, b = 0, l = 0, l2 = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      r += qRed(c);
      g += qGreen(c);
      b += qBlue(c);
      const double v = Luminance(c);
      l += v;
      l2 += v * v;
    }
  const double n = static_cast<double>(image.width()) * image.height();
  return {r / n, g / n, b / n, std::sqrt(l2 / n - (l / n) * (l / n))};
}

// No two are the same texture: average colour and contrast together set each
// one apart.
TEST(SkinBitmaps, AllDifferFromEachOther) {
  std::vector<Look> looks;
  for (int n = 1; n <= kSkinBitmapCount; ++n) looks.push_back(LookOf(LoadSkinBitmap(n)));
  for (std::size_t i = 0; i < looks.size(); ++i)
    for (std::size_t j = i + 1; j < looks.size(); ++j) {
      const Look& a = looks[i];
      const Look& b = looks[j];
      const double distance =
          std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                    (a.b - b.b) * (a.b - b.b) + 4 * (a.spread - b.spread) * (a.spread - b.spread));
      EXPECT_GE(distance, 8) << kBitmaps[i].name << " and " << kBitmaps[j].name;
    }
}

// Mean difference, over the whole edge, between line a and line b (columns
// when across, else rows).
double Step(const QImage& image, bool across, int a, int b) {
  const int n = across ? image.height() : image.width();
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    const QRgb p = across ? image.pixel(a, k) : image.pixel(k, a);
    const QRgb q = across ? image.pixel(b, k) : image.pixel(k, b);
    sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
           std::abs(qBlue(p) - qBlue(q));
  }
  return sum / n;
}

// Where a tile meets its next copy (last line to first) the step must be like
// the steps between neighbouring lines inside the tile. The join is just one
// more line and may by chance be the sharpest (BG008's falls on the lit edge
// of a layer), hence the headroom; a real seam in a smooth texture is many
// times larger. (The generator's own test checks seamlessness exactly.)
bool JoinsItself(const QImage& image, bool across) {
  const int lines = across ? image.width() : image.height();
  double inside = 0;
  for (int k = 0; k + 1 < lines; ++k) inside = std::max(inside, Step(image, across, k, k + 1));
  return Step(image, across, lines - 1, 0) <= 1.5 * inside;
}

TEST(SkinBitmaps, TilesJoinWithoutASeam) {
  for (int n = 1; n <= kSkinBitmapCount; ++n) {
    SCOPED_TRACE(kBitmaps[n - 1].name);
    const QImage image = LoadSkinBitmap(n);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(JoinsItself(image, false));  // bottom into top
    // BG001 is a band that repeats only downwards.
    if (n != 1) {
      EXPECT_TRUE(JoinsItself(image, true));
    }
  }
  // The check sees a seam: two thirds of the clouds do not join up.
  const QImage clouds = LoadSkinBitmap(3);
  EXPECT_FALSE(JoinsItself(clouds.copy(0, 0, 85, 128), true));
  EXPECT_FALSE(JoinsItself(clouds.copy(0, 0, 128, 85), false));
}

TEST(SkinBitmaps, OtherNumbersHaveNone) {
  for (int bitmapNo :
       {0, 23, -1, 999, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(bitmapNo);
    EXPECT_TRUE(LoadSkinBitmap(bitmapNo).isNull());
    EXPECT_TRUE(SkinResourcePath(bitmapNo).isEmpty());
  }
}

}  // namespace
}  // namespace glenvor::qt
