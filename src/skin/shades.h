#pragma once
// The window's look without a screen: shade profiles for the edges, pixel
// tinting, tiling a skin bitmap and the bevels round the controls, all on a
// plain 32-bit pixel buffer. Colours are 00BBGGRR (red in the low byte).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "util/TextUtil.h"

namespace glenvor {

// Pixels of a picture, one 32-bit value each, row after row. The colour
// sits in the low 24 bits; the top byte is ignored on reading and set to
// `fill` on writing (0xFF keeps an opaque Qt image opaque). The view does
// not own the pixels, so it can wrap an image's scanlines without a copy.
struct PixelView {
  std::uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // pixels from one row to the next
  std::uint32_t fill = 0;     // top byte of every written pixel

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t* Row(int y) const { return bits + stride * y; }
  // Positions outside the picture read black and are never written.
  Color Get(int x, int y) const { return Contains(x, y) ? Row(y)[x] & 0x00FFFFFFu : 0; }
  void Set(int x, int y, Color c) const {
    if (Contains(x, y)) Row(y)[x] = (c & 0x00FFFFFFu) | fill;
  }
};

// An owned picture for the core's own work and its tests.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(int width, int height, Color ground = 0);
  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelView View() { return {pixels_.data(), width_, height_, width_, 0}; }
  Color Get(int x, int y) const { return const_cast<PixelBuffer*>(this)->View().Get(x, y); }
  void Set(int x, int y, Color c) { View().Set(x, y, c); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// One percentage per ring as a character code: ring 0, the outermost ring
// of pixels, first. Codes above 127 are plain values.
using ShadeProfile = std::string;

// The table has room for 20 profiles; BuildShadeProfiles fills 0 to
// kLastShadeProfile and the rest stay empty.
constexpr int kShadeProfileCount = 20;
constexpr int kLastShadeProfile = 11;
extern std::array<ShadeProfile, kShadeProfileCount> ShadeProfiles;

ShadeProfile ProfileFromPercents(const std::vector<int>& percents);

// Fills ShadeProfiles 0 to kLastShadeProfile; running it again rebuilds the
// same texts.
void BuildShadeProfiles();

// The skin bitmaps are numbered 1 to kSkinBitmapCount.
constexpr int kSkinBitmapCount = 22;

// The name of skin bitmap `bitmapNo` (1 to kSkinBitmapCount): "BG" and the
// number in three digits, "BG001" ... "BG022". The generator names its files
// and resources by it and the window finds them by it.
inline std::string SkinBitmapName(int bitmapNo) {
  const std::string digits = std::to_string(bitmapNo);
  return "BG" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// The resource folder of the skin bitmaps: skin bitmap n is the resource
// ":" + kSkinResourcePrefix + "/" + SkinBitmapName(n).
inline constexpr char kSkinResourcePrefix[] = "/skin";

// 100 keeps the colour (all 32 bits); below 100 darkens towards black,
// above 100 lightens towards white, channel by channel. Above 200 the
// result is left to saturate at the channel's bounds.
Color TintPixel(Color colour, int percent);

// Let pending window events run; called after every ring of ShadeEdges.
using PendingEvents = std::function<void()>;

// Tints ring k of the picture with the profile's percentage k: first the
// left and right columns of every ring, then the top and bottom rows.
void ShadeEdges(const PixelView& bitmap, const ShadeProfile& profile,
                const PendingEvents& pending = {});

// Covers the target with copies of the tile from (0, 0), columns first;
// tiles at the right and bottom are cut by the target's border. Pixels are
// copied as they are, so both views must share one layout.
void TileBitmap(const PixelView& tile, const PixelView& target);

// The bevel percentages by depth 1 to 4 and ring 0 to 5 (row 0 unused).
using BevelRows = std::array<std::array<int, 6>, 5>;
extern BevelRows BevelTable;
extern int BevelDepth;
extern bool BevelTableBuilt;

// Fills BevelTable, sets BevelDepth (clamped to 1..4) and marks it built.
void BuildBevelTable(int depth);

struct ControlBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = true;
};

// Draws the six-ring frame round one control: dark to the left and above,
// light to the right and below. Needs BevelTable built.
void BevelControl(const PixelView& bitmap, const ControlBounds& control);

// The bevels of every visible control, in the order given; builds the
// table with depth 1 the first time.
void BevelAll(const PixelView& bitmap, const std::vector<ControlBounds>& controls);

}  // namespace glenvor
