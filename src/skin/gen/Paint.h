// Painting primitives of the skin generator: colours and ramps, the tile
// being drawn with its seeded fields, the weave of the cloth textures, and
// the two ways a tile is sampled into a bitmap. Every field is periodic over
// the tile (see Noise.h), so each tile repeats without a visible seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "skin/gen/Noise.h"
#include "skin/gen/SkinGen.h"

namespace glenvor::skingen {

constexpr double kTau = 6.283185307179586;

// A colour with unrounded channels, mixed freely and rounded once at the end.
struct Col {
  double r = 0, g = 0, b = 0;
};

Col operator+(Col a, Col b);
Col operator*(Col a, double k);
Col Hex(std::uint32_t rgb);  // 0xRRGGBB
Col Mix(Col a, Col b, double t);
Col Lift(Col c, double v);  // the same amount added to all three channels
Rgb ToRgb(Col c);           // rounded, clamped to 0..255

struct Stop {
  double t;
  std::uint32_t rgb;
};

// A 256-colour ramp through the stops (t ascending from 0 to 1).
std::vector<Rgb> Ramp(const std::vector<Stop>& stops);

// What to draw: a w x h tile with its seed. The sampling window may be moved
// by whole tiles (origin), which must not change the picture: that is what
// makes the tile seamless, and RenderSkin's tests check it. The fields of a
// texture are told apart by an offset added to the tile's seed.
struct Tile {
  int w, h;
  std::uint32_t seed;
  double ox = 0, oy = 0;

  TileNoise Noise(std::uint32_t offset, int cellsX, int cellsY, int octaves,
                  double gain = 0.5) const {
    return {seed + offset, w, h, cellsX, cellsY, octaves, gain};
  }
  TileCells Cells(std::uint32_t offset, int cellsX, int cellsY, double jitter) const {
    return {seed + offset, w, h, cellsX, cellsY, jitter};
  }
  // Per-pixel grain in [-1, 1], periodic because it is keyed on the wrapped pixel.
  double Grain(std::uint32_t offset, double x, double y) const;
  // The index of the pixel under (x, y) in a w x h array, wrapping around.
  std::size_t PixelIndex(double x, double y) const;
};

// The nearest feature point's cell as a number in [0, 1): a tone of its own
// for every cell.
double Tone(const Cell& cell);

// Which thread of a plain woven cloth is seen at a point. Threads run about
// `pitch` pixels apart, an even number of them across and down the tile.
struct WeaveSample {
  int which;          // 0 warp (runs down), 1 weft (runs across)
  int thread;         // its number among its kind
  double across;      // position across the thread, 0 to 1
  double along;       // pixel position along the thread, repeating after length
  int length;         // the tile's side along the thread
  std::uint32_t key;  // seed of this kind of thread's own randomness
  double tone;        // the thread's tone in [-1, 1]
  double round;       // 0 at the thread's edges, 1 on its crown
};
WeaveSample PlainWeave(const Tile& tile, double pitch, double x, double y);

// Samples at pixel centres; index(x, y) picks the palette entry.
Bitmap Indexed(const Tile& tile, std::vector<Rgb> palette,
               const std::function<std::uint8_t(double x, double y)>& index);

// A field in [0, 1] through the ramp of the stops: an 8-bit palette bitmap.
Bitmap Ramped(const Tile& tile, const std::vector<Stop>& stops,
              const std::function<double(double x, double y)>& field);

// A colour at samples x samples points per pixel (for patterns finer than a
// few pixels): a 24-bit bitmap.
Bitmap Painted(const Tile& tile, const std::function<Col(double x, double y)>& colour,
               int samples = 1);

}  // namespace glenvor::skingen
