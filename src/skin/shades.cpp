/*
 * Changes pictures in place through pixel views: a tile is copied over them, then edges and
 * control frames are tinted by percentages. Edge shading and bevels turn each percentage into a
 * 256-entry table built on the same channel formula as TintPixel. Tints compound, so a pixel
 * reached twice is tinted from its already changed value and the order of passes matters. The
 * profiles and the bevel table are globals that stay empty until their build functions run.
 */
#include "skin/shades.h"

#include <algorithm>
#include <cstring>

namespace glenvor {

std::array<ShadeProfile, kShadeProfileCount> ShadeProfiles;
BevelRows BevelTable{};
// The row of BevelTable that BevelControl reads.
int BevelDepth = 1;
bool BevelTableBuilt = false;

namespace {

// One channel tinted; values outside 0..200 saturate instead of spilling
// into the neighbouring channel.
inline int TintChannel(int v, int percent) {
  // Below 100 the value is scaled towards 0, otherwise its distance from 255 is scaled: 200
  // becomes 100 at 50 percent, and 255 - 55 * 50 / 100 = 228 at 150. At 100 the second branch
  // gives v back.
  int r = percent < 100 ? v * percent / 100 : 255 - (255 - v) * (200 - percent) / 100;
  return std::clamp(r, 0, 255);
}

// The tint of one percentage for every channel value, so a ring costs one
// table and three look-ups per pixel.
struct TintTable {
  std::uint8_t to[256];
  explicit TintTable(int percent) {
    for (int v = 0; v < 256; ++v) to[v] = static_cast<std::uint8_t>(TintChannel(v, percent));
  }
  void Apply(std::uint32_t& px, std::uint32_t fill) const {
    // The old top byte is dropped and replaced by fill.
    px = to[px & 0xFF] | (std::uint32_t{to[(px >> 8) & 0xFF]} << 8) |
         (std::uint32_t{to[(px >> 16) & 0xFF]} << 16) | fill;
  }
};

inline void TintAt(const PixelView& b, const TintTable& t, int x, int y) {
  if (b.Contains(x, y)) t.Apply(b.Row(y)[x], b.fill);
}

}  // namespace

// The sizes are clamped before the pixel vector is made from them, which relies on the members'
// declaration order; a negative size gives an empty picture.
PixelBuffer::PixelBuffer(int width, int height, Color ground)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), ground & 0x00FFFFFFu) {}

ShadeProfile ProfileFromPercents(const std::vector<int>& percents) {
  ShadeProfile p;
  p.reserve(percents.size());
  // Each percentage must fit in one byte. Readers have to cast back through unsigned char, as
  // ShadeEdges does, or 130 would turn negative where char is signed.
  for (int v : percents) p.push_back(static_cast<char>(static_cast<unsigned char>(v)));
  return p;
}

// The length of a list is also the depth of the shaded border: profile 7 has five percentages and
// so reaches five pixels inwards.
void BuildShadeProfiles() {
  ShadeProfiles[0] =
      ProfileFromPercents({50, 56, 59, 63, 67, 71, 75, 79, 84, 88, 90, 93, 96, 99, 102, 105, 108});
  ShadeProfiles[1] =
      ProfileFromPercents({99,  98,  97,  96,  94,  92,  89,  85,  82,  78,  74,  69,  40,
                           130, 125, 120, 110, 109, 108, 107, 106, 105, 104, 103, 102, 101});
  ShadeProfiles[2] = ProfileFromPercents({70, 150, 84, 79, 86, 100, 113, 117, 111, 99, 89, 86, 92});
  ShadeProfiles[3] = ProfileFromPercents(
      {70, 108, 105, 102, 99, 96, 93, 90, 88, 84, 79, 75, 71, 67, 63, 59, 56, 50});
  ShadeProfiles[4] = ProfileFromPercents({60, 80, 85, 90, 120, 120, 90, 85, 80, 60});
  ShadeProfiles[5] = ProfileFromPercents({90, 100, 130, 70, 60, 50, 60, 70, 130, 100, 90});
  ShadeProfiles[6] = ProfileFromPercents({60, 100, 140, 150, 140, 100, 60});
  ShadeProfiles[7] = ProfileFromPercents({140, 60, 50, 60, 140});
  ShadeProfiles[8] = ProfileFromPercents({50, 80, 80, 60, 60, 110, 110, 80, 80, 50});
  ShadeProfiles[9] = ProfileFromPercents({99, 97, 94, 90, 85, 79, 72, 64, 53});
  ShadeProfiles[10] = ProfileFromPercents(
      {99, 97, 94, 90, 85, 79, 72, 64, 53, 40, 53, 64, 72, 79, 85, 90, 94, 97, 99});
  ShadeProfiles[11] =
      ProfileFromPercents({53, 64, 72, 79, 85, 90, 94, 97, 99, 97, 94, 90, 85, 79, 72, 64, 53});
}

Color TintPixel(Color colour, int percent) {
  // Returns early to keep the top byte, which the recombination below clears.
  if (percent == 100) return colour;
  const int red = TintChannel(int(colour & 0xFF), percent);
  const int green = TintChannel(int((colour >> 8) & 0xFF), percent);
  const int blue = TintChannel(int((colour >> 16) & 0xFF), percent);
  return Color(blue) * 65536 + Color(green) * 256 + Color(red);
}

// Ring corners lie in both passes and are tinted twice: at 50 percent a corner value of 200 ends
// at 50, its neighbours on the edge at 100.
void ShadeEdges(const PixelView& b, const ShadeProfile& profile, const PendingEvents& pending) {
  const int n = int(profile.size());
  const int w = b.width;
  const int h = b.height;
  // Side pass: the left and right column of every ring. The columns are
  // not tested against the width: a narrow picture gets columns tinted
  // again, and columns outside it are skipped pixel by pixel.
  for (int i = 0; i < n; ++i) {
    const int percent = static_cast<unsigned char>(profile[std::size_t(i)]);
    // Ring i spans rows i to h - 1 - i, so a picture 5 rows high has side columns for rings 0 to 2
    // only.
    if (percent != 100 && h - 1 - i >= i) {
      const TintTable t(percent);
      const bool left = i < w;
      const bool right = w - 1 - i >= 0 && w - 1 - i < w;
      for (int y = std::max(i, 0); y <= h - 1 - i && y < h; ++y) {
        std::uint32_t* row = b.Row(y);
        if (left) t.Apply(row[i], b.fill);
        if (right) t.Apply(row[w - 1 - i], b.fill);
      }
    }
    // Runs for skipped rings too. The view holds a bare pointer, so the callback must not free or
    // resize the picture.
    if (pending) pending();
  }
  // Top and bottom pass, the same with rows.
  for (int i = 0; i < n; ++i) {
    const int percent = static_cast<unsigned char>(profile[std::size_t(i)]);
    if (percent != 100 && w - 1 - i >= i) {
      const TintTable t(percent);
      const int last = std::min(w - 1 - i, w - 1);
      if (i < h) {
        std::uint32_t* row = b.Row(i);
        for (int x = i; x <= last; ++x) t.Apply(row[x], b.fill);
      }
      // Tinted after the top row: in a one-row picture both are that row.
      if (h - 1 - i >= 0 && h - 1 - i < h) {
        std::uint32_t* row = b.Row(h - 1 - i);
        for (int x = i; x <= last; ++x) t.Apply(row[x], b.fill);
      }
    }
    if (pending) pending();
  }
}

void TileBitmap(const PixelView& tile, const PixelView& target) {
  // A tile of zero width or height would also keep the loops below from advancing.
  if (tile.width <= 0 || tile.height <= 0 || target.width <= 0 || target.height <= 0) return;
  for (int x = 0; x <= target.width; x += tile.width) {
    // Cuts the last column: a 64 pixel tile on a 100 pixel target copies 64, then 36. When the
    // width divides evenly, the final step has span 0 and is skipped.
    const int span = std::min(tile.width, target.width - x);
    if (span <= 0) continue;
    for (int y = 0; y <= target.height; y += tile.height) {
      const int rows = std::min(tile.height, target.height - y);
      for (int r = 0; r < rows; ++r)
        std::memcpy(target.Row(y + r) + x, tile.Row(r), std::size_t(span) * sizeof(std::uint32_t));
    }
  }
}

void BuildBevelTable(int depth) {
  BevelDepth = std::clamp(depth, 1, 4);
  for (int i = 0; i < 6; ++i) {
    const int c = 70 + 5 * i;
    BevelTable[1][std::size_t(i)] = c;
    // Each depth multiplies the previous one by the ring's percentage again, rounding down: ring 0
    // goes 70, 49, 34, 23. All depths are filled whichever is chosen.
    for (std::size_t d = 2; d <= 4; ++d)
      BevelTable[d][std::size_t(i)] = BevelTable[d - 1][std::size_t(i)] * c / 100;
  }
  BevelTableBuilt = true;
}

void BevelControl(const PixelView& b, const ControlBounds& c) {
  const int l = c.left;
  const int t = c.top;
  const int r = l + c.width;
  const int bm = t + c.height;
  for (int i = 0; i < 6; ++i) {
    const int dark = BevelTable[std::size_t(BevelDepth)][std::size_t(i)];
    // Lightens by twice the amount the dark side darkens: 70 pairs with 160, 95 with 110.
    const int light = 100 - 2 * (dark - 100);
    const TintTable d(dark);
    const TintTable g(light);
    // Ring 0 darkens the control's own first column and row, while the light strokes start just
    // outside it, at r and bm. TintAt drops whatever falls off the picture.
    for (int y = t - i; y <= bm - i; ++y) TintAt(b, d, l - i, y);
    for (int x = l; x <= r - i; ++x) TintAt(b, d, x, t - i);
    for (int y = t - i; y <= bm + i; ++y) TintAt(b, g, r + i, y);
    // Shares the corner (r + i, bm + i) with the stroke before, so that pixel is lightened twice.
    for (int x = l; x <= r + i; ++x) TintAt(b, g, x, bm + i);
  }
}

void BevelAll(const PixelView& b, const std::vector<ControlBounds>& controls) {
  // A depth set earlier through BuildBevelTable is kept.
  if (!BevelTableBuilt) BuildBevelTable(1);
  for (const ControlBounds& c : controls)
    if (c.visible) BevelControl(b, c);
}

}  // namespace glenvor
