#include "skin/shades.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace glenvor {
namespace {

TEST(TintPixel, KnownColours) {
  struct Case {
    Color in;
    int percent;
    Color out;
  };
  const Case cases[] = {
      {0x00FFFFFF, 50, 0x007F7F7F},  {0x00000000, 150, 0x00808080},
      {0x00123456, 40, 0x00071422},  {0x00808080, 130, 0x00A7A7A7},
      {0x00C0C0C0, 160, 0x00E6E6E6}, {0xFF123456, 100, 0xFF123456},  // untouched, top bits too
      {0xFF123456, 99, 0x00113355},  // any other percentage drops them
      {0x00FF8000, 0, 0x00000000},   {0x00FF8000, 200, 0x00FFFFFF},
      {0x00102030, 250, 0x00FFFFFF},  // beyond white saturates, no spill
      {0x00102030, -20, 0x00000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TintPixel(c.in, c.percent), c.out)
        << std::hex << c.in << " at " << std::dec << c.percent;
}

// The profiles live in one table, shades.cpp's; here they are held to what
// the rules say of all of them and to a few known values.
TEST(ShadeProfiles, TwelveProfilesThenEmpty) {
  for (auto& p : ShadeProfiles) p.clear();
  BuildShadeProfiles();
  ASSERT_EQ(kLastShadeProfile, 11);
  const auto at = [](std::size_t n, std::size_t ring) {
    return int(static_cast<unsigned char>(ShadeProfiles[n].at(ring)));
  };
  for (std::size_t n = 0; n < ShadeProfiles.size(); ++n) {
    EXPECT_EQ(ShadeProfiles[n].empty(), n > std::size_t(kLastShadeProfile)) << "profile " << n;
    for (std::size_t ring = 0; ring < ShadeProfiles[n].size(); ++ring) {
      EXPECT_GE(at(n, ring), 40) << "profile " << n << " ring " << ring;
      EXPECT_LE(at(n, ring), 150) << "profile " << n << " ring " << ring;
    }
  }
  const struct {
    std::size_t profile, rings, ring;
    int percent;
  } known[] = {
      {0, 17, 0, 50},    // the desktop's: dark outside ...
      {0, 17, 16, 108},  // ... a little light inside
      {1, 26, 12, 40},   // the deepest dip ...
      {1, 26, 13, 130},  // ... and a code above 127, a plain value
      {2, 13, 1, 150},  {3, 18, 17, 50}, {4, 10, 4, 120}, {5, 11, 5, 50},  {6, 7, 3, 150},
      {7, 5, 0, 140},   {8, 10, 6, 110}, {9, 9, 8, 53},   {10, 19, 9, 40}, {11, 17, 8, 99},
  };
  for (const auto& k : known) {
    EXPECT_EQ(ShadeProfiles[k.profile].size(), k.rings) << "profile " << k.profile;
    EXPECT_EQ(at(k.profile, k.ring), k.percent) << "profile " << k.profile << " ring " << k.ring;
  }
  // These read the same from either end.
  for (const std::size_t n : {4u, 5u, 6u, 7u, 10u, 11u}) {
    const ShadeProfile& p = ShadeProfiles[n];
    EXPECT_EQ(ShadeProfile(p.rbegin(), p.rend()), p) << "profile " << n;
  }

  const auto first = ShadeProfiles;
  BuildShadeProfiles();
  EXPECT_EQ(ShadeProfiles, first);

  const ShadeProfile two = ProfileFromPercents({50, 150});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(two[0]), 50);
  EXPECT_EQ(static_cast<unsigned char>(two[1]), 150);
}

// How often each pixel was tinted, read back from a ground of 255 halved
// once per tint (255, 127, 63, 31, 15, 7 ...).
std::vector<std::vector<int>> TintCounts(PixelBuffer& b) {
  std::vector<std::vector<int>> counts(std::size_t(b.Height()),
                                       std::vector<int>(std::size_t(b.Width())));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      int v = int(b.Get(x, y) & 0xFF);
      int n = 0;
      while (v < 255 >> n) ++n;
      counts[std::size_t(y)][std::size_t(x)] = n;
    }
  return counts;
}

TEST(ShadeEdges, RingsAndTheirOverlaps) {
  using Grid = std::vector<std::vector<int>>;
  struct Case {
    const char* name;
    int width, height, rings;
    Grid counts;
  };
  const Case cases[] = {
      // One ring on 4 x 3: ten border pixels once, the corners twice.
      {"4x3", 4, 3, 1, {{2, 1, 1, 2}, {1, 0, 0, 1}, {2, 1, 1, 2}}},
      // One row: the ends in the side pass, every pixel twice as top and
      // bottom; the second ring is outside.
      {"5x1", 5, 1, 2, {{3, 2, 2, 2, 3}}},
      // Three wide, two rings: ring 1's two columns are the middle column.
      {"3x4", 3, 4, 2, {{2, 1, 2}, {1, 3, 1}, {1, 3, 1}, {2, 1, 2}}},
      // Narrower than the profile: ring 2's columns fall on ring 0's right
      // and outside; its rows are skipped as too few.
      {"2x5", 2, 5, 3, {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
  };
  for (const Case& c : cases) {
    PixelBuffer b(c.width, c.height, 0x00FFFFFF);
    int pending = 0;
    ShadeEdges(b.View(), ShadeProfile(std::size_t(c.rings), char(50)), [&] { ++pending; });
    EXPECT_EQ(TintCounts(b), c.counts) << c.name;
    EXPECT_EQ(pending, 2 * c.rings) << c.name;
  }
}

TEST(ShadeEdges, EmptyProfileChangesNothingAndRunsNoEvents) {
  PixelBuffer b(6, 4, 0x00123456);
  int pending = 0;
  for (auto& p : ShadeProfiles) p.clear();
  BuildShadeProfiles();
  ShadeEdges(b.View(), ShadeProfile{}, [&] { ++pending; });
  ShadeEdges(b.View(), ShadeProfiles[12]);
  ShadeEdges(b.View(), ShadeProfiles[19]);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.Get(x, y), 0x00123456u);
  EXPECT_EQ(pending, 0);
}

TEST(ShadeEdges, StaysInsideAStridedView) {
  // A view on an image whose rows are longer than the picture: the padding
  // must never be touched, the written pixels carry the view's top byte.
  const int w = 5, h = 4, stride = 8;
  std::vector<std::uint32_t> px(std::size_t(stride * h), 0xAAFFFFFFu);
  PixelView v{px.data(), w, h, stride, 0xFF000000u};
  ShadeEdges(v, ProfileFromPercents({50, 150, 60, 70, 80}));
  EXPECT_EQ(px[0], 0xFF000000u | TintPixel(TintPixel(0xFFFFFF, 50), 50));
  BevelAll(v, {{1, 1, 2, 2, true}, {-3, -3, 20, 20, true}});
  for (int y = 0; y < h; ++y)
    for (int x = w; x < stride; ++x) EXPECT_EQ(px[std::size_t(y * stride + x)], 0xAAFFFFFFu);
}

TEST(TileBitmap, CoversTheTargetColumnsByRows) {
  // Every tile pixel distinct, so any misplaced copy shows.
  auto tileOf = [](int w, int h) {
    PixelBuffer t(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) t.Set(x, y, Color(y * 4096 + x));
    return t;
  };
  struct Case {
    int tw, th;
  };
  // 75 x 75 on 460 x 667: 7 by 9 tiles, the last cut to 10 and 67 pixels;
  // 1023 x 10 on a narrower window repeats only downwards.
  for (const Case c : {Case{75, 75}, Case{1023, 10}, Case{43, 34}}) {
    PixelBuffer tile = tileOf(c.tw, c.th);
    PixelBuffer target(460, 667, 0x00FFFFFF);
    TileBitmap(tile.View(), target.View());
    for (int y = 0; y < 667; ++y)
      for (int x = 0; x < 460; ++x)
        ASSERT_EQ(target.Get(x, y), tile.Get(x % c.tw, y % c.th))
            << c.tw << "x" << c.th << " at " << x << "," << y;
  }
  PixelBuffer empty(0, 5);
  PixelBuffer target(4, 4, 0x00010203);
  TileBitmap(empty.View(), target.View());
  EXPECT_EQ(target.Get(0, 0), 0x00010203u);
}

// Depth 1 is 70 + 5 × ring; each depth further multiplies by those
// percentages again, the remainder dropped.
TEST(Bevel, TableDepthsAndClamp) {
  BuildBevelTable(1);
  EXPECT_EQ(BevelTable[1], (std::array<int, 6>{70, 75, 80, 85, 90, 95}));
  const struct {
    std::size_t depth, ring;
    int percent;
  } known[] = {{2, 0, 49}, {3, 0, 34}, {4, 0, 23}, {2, 5, 90}, {4, 5, 80}, {3, 3, 61}};
  for (const auto& k : known)
    EXPECT_EQ(BevelTable[k.depth][k.ring], k.percent) << "depth " << k.depth << " ring " << k.ring;
  const BevelRows built = BevelTable;
  const struct { int asked, depth; } depths[] = {{0, 1}, {-3, 1}, {2, 2}, {4, 4}, {9, 4}};
  for (const auto& d : depths) {
    BuildBevelTable(d.asked);
    EXPECT_EQ(BevelDepth, d.depth) << d.asked;
    EXPECT_EQ(BevelTable, built) << d.asked;
  }
  BuildBevelTable(1);
}

TEST(Bevel, FrameOfOneControl) {
  BuildBevelTable(1);
  const Color g = 0x00808080;
  PixelBuffer b(200, 100, g);
  BevelControl(b.View(), {100, 50, 20, 10, true});
  auto t = [](Color c, int p) { return TintPixel(c, p); };
  struct Case {
    int x, y;
    Color expected;
  };
  const Case cases[] = {
      {99, 49, t(g, 75)},            // ring 1 left column, once
      {120, 50, t(t(g, 70), 160)},   // dark then light where ring 0 meets
      {100, 60, t(t(g, 70), 160)},   // (L, Bm): dark left then light bottom
      {125, 65, t(t(g, 110), 110)},  // ring 5's light corner, twice
      {100, 50, t(t(g, 70), 70)},    // (L, T): ring 0 dark twice
      {110, 55, g},                  // inside the control
      {99, 45, g},                   // top-left wedge
      {119, 45, g},                  // top-right wedge: ring 5's top ends at R - 5
      {95, 60, g},                   // bottom-left wedge: ring 5's left ends at Bm - 5
      {95, 55, t(g, 95)},            // ring 5 left column
      {115, 45, t(g, 95)},           // ring 5 top row's last pixel
      {110, 61, t(g, 150)},          // ring 1 bottom row
  };
  for (const Case& c : cases) EXPECT_EQ(b.Get(c.x, c.y), c.expected) << c.x << "," << c.y;

  // 12 x (width + height) + 54 updates: every changed pixel counted once
  // no matter how often it was tinted, so compare the frame's pixel set.
  int changed = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) changed += b.Get(x, y) != g;
  // 24 + 4 x 6 rings of side pixels minus the pixels tinted twice.
  EXPECT_EQ(changed, 12 * (20 + 10) + 54 - (1 + 2 + 6));
}

TEST(Bevel, NearTheEdgeAndHiddenControls) {
  BuildBevelTable(1);
  const Color g = 0x00808080;
  PixelBuffer b(60, 40, g);
  // Two pixels from the left: rings 3 to 5 of its left side fall outside.
  BevelAll(b.View(), {{2, 10, 10, 10, true}, {30, 10, 10, 10, false}});
  EXPECT_EQ(b.Get(0, 12), TintPixel(g, 80));  // ring 2's column
  EXPECT_EQ(b.Get(2, 12), TintPixel(g, 70));
  EXPECT_EQ(b.Get(17, 15), TintPixel(g, 110));  // ring 5 right side drawn
  for (int y = 0; y < 40; ++y)
    for (int x = 24; x < 60; ++x)
      ASSERT_EQ(b.Get(x, y), g) << "hidden control framed at " << x << "," << y;

  // A visible neighbour's frame runs across a hidden control's area.
  PixelBuffer c(60, 40, g);
  BevelAll(c.View(), {{20, 10, 10, 10, false}, {31, 10, 10, 10, true}});
  EXPECT_EQ(c.Get(28, 12), TintPixel(g, 85));  // ring 3 of the visible one
}

TEST(Bevel, OnlyTheFirstRunBuildsTheTable) {
  BevelTableBuilt = false;
  BuildBevelTable(3);
  const Color g = 0x00808080;
  PixelBuffer b(40, 40, g);
  BevelAll(b.View(), {{10, 10, 10, 10, true}});
  EXPECT_EQ(BevelDepth, 3);
  EXPECT_EQ(b.Get(10, 12), TintPixel(g, 34));

  BevelTableBuilt = false;
  BevelDepth = 2;
  PixelBuffer c(40, 40, g);
  BevelAll(c.View(), {{10, 10, 10, 10, true}});
  EXPECT_EQ(BevelDepth, 1);
  EXPECT_EQ(c.Get(10, 12), TintPixel(g, 70));
  BuildBevelTable(1);
}

}  // namespace
}  // namespace glenvor
