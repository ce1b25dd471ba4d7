// Composing on a window: a small form that keeps what is drawn on it and
// counts what the skin asks of it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "skin/qt/SkinBitmaps.h"
#include "skin/qt/SkinQt.h"
#include "skin/shades.h"

namespace glenvor::qt {
namespace {

class TestForm : public QWidget, public SkinWindow {
 public:
  explicit TestForm(QSize size) { resize(size); }
  QWidget& Form() override { return *this; }
  QImage CurrentPicture() override { return surface; }
  void DrawPicture(const QImage& picture) override {
    surface = picture;
    ++draws;
  }
  void PaintDesktop() override {
    ++desktops;
    surface = QImage(size(), QImage::Format_RGBX8888);
    surface.fill(QColor(0x20, 0x40, 0x60));
  }
  void ProcessMessages() override { ++pending; }

  QImage surface;  // none: plain white
  int draws = 0, desktops = 0, pending = 0;
};

Color At(QImage& image, int x, int y) { return ViewOf(image).Get(x, y); }

// The core's own shading of a plain picture, to compare whole images with.
QImage Shaded(QSize size, Color ground, const ShadeProfile& profile) {
  QImage expected(size, QImage::Format_RGBX8888);
  PixelView v = ViewOf(expected);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) v.Set(x, y, ground);
  ShadeEdges(v, profile);
  return expected;
}

TEST(SkinQt, ViewReadsTheCoreColour) {
  QImage image(3, 2, QImage::Format_RGBX8888);
  image.setPixelColor(1, 1, QColor(0x12, 0x34, 0x56));
  PixelView v = ViewOf(image);
  EXPECT_EQ(v.Get(1, 1), 0x00563412u);
  v.Set(2, 0, 0x00C08040);
  EXPECT_EQ(image.pixelColor(2, 0), QColor(0x40, 0x80, 0xC0, 0xFF));
}

TEST(SkinQt, NumbersWithoutABitmapOnlyShadeTheCurrentPicture) {
  BuildShadeProfiles();
  for (int bitmapNo : {23, 0, -1, 100}) {
    TestForm form({60, 40});
    QImage b = ApplySkin(form, ShadeProfiles[0], bitmapNo);
    EXPECT_EQ(b, Shaded({60, 40}, 0x00FFFFFF, ShadeProfiles[0])) << bitmapNo;
    EXPECT_EQ(form.surface, b) << bitmapNo << ": drawn on the window";
    EXPECT_EQ(form.desktops, 0) << bitmapNo;
  }
}

TEST(SkinQt, TiledBitmapWithAndWithoutShading) {
  BuildShadeProfiles();
  QImage tile = LoadSkinBitmap(6);
  ASSERT_EQ(tile.size(), QSize(75, 75));
  TestForm form({460, 667});
  QImage b = ApplySkin(form, ShadeProfile{}, 6);
  for (int y = 0; y < 667; y += 7)
    for (int x = 0; x < 460; x += 3)
      ASSERT_EQ(At(b, x, y), At(tile, x % 75, y % 75)) << x << "," << y;
  EXPECT_EQ(At(b, 459, 666), At(tile, 9, 66));  // the cut last column and row
  EXPECT_EQ(form.pending, 1) << "once after loading, none for an empty profile";

  TestForm shaded({460, 667});
  QImage s = ApplySkin(shaded, ShadeProfiles[1], 6);
  EXPECT_EQ(At(s, 0, 0), TintPixel(TintPixel(At(tile, 0, 0), 99), 99));
  EXPECT_EQ(At(s, 230, 300), At(tile, 230 % 75, 300 % 75));
  EXPECT_EQ(shaded.pending, 1 + 2 * 26);
}

TEST(SkinQt, DesktopSkin) {
  BuildShadeProfiles();
  const Color desktop = 0x00604020;
  TestForm form({50, 50});
  EXPECT_EQ(ApplyDesktopSkin(form, ShadeProfiles[0], true),
            Shaded({50, 50}, desktop, ShadeProfiles[0]));
  EXPECT_EQ(form.desktops, 1);
  // Without the flag the window's current picture is the skin.
  TestForm plain({50, 50});
  EXPECT_EQ(ApplyDesktopSkin(plain, ShadeProfiles[0], false),
            Shaded({50, 50}, 0x00FFFFFF, ShadeProfiles[0]));
  EXPECT_EQ(plain.desktops, 0);
}

TEST(SkinQt, DesktopWithoutAPictureIsAPlainColourOfTheWindowsSize) {
  // The offscreen platform shows no desktop.
  QImage desktop = GrabDesktop(nullptr, QRect(-40, 5, 30, 20));
  ASSERT_EQ(desktop.size(), QSize(30, 20));
  EXPECT_EQ(desktop.format(), QImage::Format_RGBX8888);
  EXPECT_EQ(At(desktop, 0, 0), At(desktop, 29, 19));
}

TEST(SkinQt, BevelsWindowlessControlsFirstAndSkipsHiddenOnes) {
  BuildBevelTable(1);
  TestForm form({100, 60});
  // Added first but windowed, so its frame comes second where they meet.
  auto* button = new QPushButton(&form);
  button->setGeometry(31, 10, 20, 10);
  auto* label = new QLabel(&form);
  label->setGeometry(10, 10, 20, 10);
  MarkWindowless(label);
  auto* hidden = new QLabel(&form);
  hidden->setGeometry(60, 30, 20, 10);
  MarkWindowless(hidden);
  hidden->hide();

  const std::vector<QWidget*> order = ChildControls(form);
  EXPECT_EQ(order, (std::vector<QWidget*>{label, hidden, button}));

  BevelControls(form);
  QImage& b = form.surface;
  // Column 31: the label's ring 1 light side, then the button's dark ring 0.
  EXPECT_EQ(At(b, 31, 12), TintPixel(TintPixel(0x00FFFFFF, 150), 70));
  for (int y = 20; y < 60; ++y)
    for (int x = 57; x < 100; ++x)
      ASSERT_EQ(At(b, x, y), 0x00FFFFFFu) << "hidden framed at " << x << "," << y;
  EXPECT_EQ(form.draws, 1);
}

}  // namespace
}  // namespace glenvor::qt
