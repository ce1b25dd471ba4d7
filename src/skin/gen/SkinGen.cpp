// The 22 textures. Palette bitmaps map one scalar field through a 256-colour
// ramp; the 24-bit ones mix colours directly. Everything periodic over the
// tile (see Noise.h), so each tile repeats without a visible seam.
#include "skin/gen/SkinGen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <stdexcept>

#include "skin/gen/Noise.h"

namespace glenvor::skingen {

namespace {

constexpr double kTau = 6.283185307179586;

struct Col {
  double r = 0, g = 0, b = 0;
};

Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Col operator*(Col a, double k) { return {a.r * k, a.g * k, a.b * k}; }

Col Hex(std::uint32_t rgb) {
  return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}

Col Mix(Col a, Col b, double t) { return a + (Col{b.r - a.r, b.g - a.g, b.b - a.b} * t); }

// Adds the same amount to all three channels.
Col Lift(Col c, double v) { return {c.r + v, c.g + v, c.b + v}; }

std::uint8_t Channel(double v) {
  const long r = std::lround(v);
  return static_cast<std::uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

Rgb ToRgb(Col c) { return {Channel(c.r), Channel(c.g), Channel(c.b)}; }

struct Stop {
  double t;
  std::uint32_t rgb;
};

// A 256-colour ramp through the stops (t ascending from 0 to 1).
std::vector<Rgb> Ramp(std::initializer_list<Stop> stops) {
  std::vector<Rgb> palette(256);
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    const Stop* lo = stops.begin();
    const Stop* hi = stops.begin();
    for (const Stop* s = stops.begin(); s != stops.end(); ++s) {
      if (s->t <= t) lo = s;
      if (s->t >= t) {
        hi = s;
        break;
      }
    }
    const double span = hi->t - lo->t;
    palette[i] = ToRgb(Mix(Hex(lo->rgb), Hex(hi->rgb), span > 0 ? (t - lo->t) / span : 0));
  }
  return palette;
}

// What to draw: a w x h tile with its seed. The sampling window may be moved
// by whole tiles (origin), which must not change the picture: that is what
// makes the tile seamless, and RenderSkin's tests check it.
struct Tile {
  int w, h;
  std::uint32_t seed;
  double ox = 0, oy = 0;
};

using Field = std::function<double(double x, double y)>;
using Paint = std::function<Col(double x, double y)>;

// Samples at pixel centres; the field is in [0, 1] and picks a ramp entry.
Bitmap Indexed(const Tile& tile, std::vector<Rgb> palette, const Field& field) {
  const int w = tile.w, h = tile.h;
  Bitmap b;
  b.width = w;
  b.height = h;
  b.palette = std::move(palette);
  b.indices.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.indices[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(
          std::lround(Clamp01(field(tile.ox + x + 0.5, tile.oy + y + 0.5)) * 255));
  return b;
}

// samples x samples points per pixel, for patterns finer than a few pixels.
Bitmap Direct(const Tile& tile, const Paint& paint, int samples = 1) {
  const int w = tile.w, h = tile.h;
  Bitmap b;
  b.width = w;
  b.height = h;
  b.pixels.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Col sum;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          sum = sum + paint(tile.ox + x + (sx + 0.5) / samples, tile.oy + y + (sy + 0.5) / samples);
      b.pixels[static_cast<std::size_t>(y) * w + x] = ToRgb(sum * (1.0 / (samples * samples)));
    }
  return b;
}

// Per-pixel grain in [-1, 1], periodic because it is keyed on the wrapped pixel.
double Grain(std::uint32_t seed, double x, double y, int w, int h) {
  return 2 * HashUnit(seed, Wrap(static_cast<int>(std::floor(x)), w),
                      Wrap(static_cast<int>(std::floor(y)), h)) -
         1;
}

// The index of the pixel under (x, y) in a w x h array, wrapping around.
std::size_t PixelIndex(double x, double y, int w, int h) {
  return static_cast<std::size_t>(Wrap(static_cast<int>(std::floor(y)), h)) * w +
         static_cast<std::size_t>(Wrap(static_cast<int>(std::floor(x)), w));
}

// A woven cloth: threadsX warp threads across, threadsY weft threads down,
// both whole numbers and multiples of the weave's repeat. onTop(i, j) says
// whether warp thread i lies over weft thread j. Says which thread is seen:
// which = 0 for warp, 1 for weft; across is the position across the thread
// (0..1), along the pixel position along it, which repeats after length.
struct WeaveSample {
  int which;
  int thread;
  double across;
  double along;
  int length;
};

WeaveSample Weave(double x, double y, int w, int h, int threadsX, int threadsY,
                  const std::function<bool(int, int)>& onTop) {
  // Half a thread of offset: the tile's edges cut through threads, not
  // between them, where the weave has its sharpest steps.
  const double u = x * threadsX / w + 0.5, v = y * threadsY / h + 0.5;
  const int i = Wrap(static_cast<int>(std::floor(u)), threadsX);
  const int j = Wrap(static_cast<int>(std::floor(v)), threadsY);
  if (onTop(i, j)) return {0, i, Fract(u), y, h};
  return {1, j, Fract(v), x, w};
}

// ---------------------------------------------------------------------------

// A light steel band, lighter in the middle, with fine horizontal brushing.
// Its 10-pixel profile is a whole cosine period, so bands stack seamlessly.
Bitmap SteelBand(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise brush{seed, w, h, 31, 2, 3, 0.6};
  const TileNoise drift{seed + 10, w, h, 5, 1, 2, 0.5};
  const Col edge = Hex(0xBECAD6), middle = Hex(0xE6ECF2);
  return Direct(tile, [&](double x, double y) {
    const double p = 0.5 - 0.5 * std::cos(kTau * y / h);
    Col c = Mix(edge, middle, p);
    c = Lift(c, 16 * brush(x, y) + 10 * drift(x, y) + 2.0 * Grain(seed + 20, x, y, w, h));
    return c;
  });
}

Bitmap Marble(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise turb{seed, w, h, 2, 2, 5, 0.5};
  const TileNoise fine{seed + 5, w, h, 4, 4, 3, 0.5};
  const TileNoise cloud{seed + 10, w, h, 2, 2, 3, 0.5};
  return Indexed(
      tile,
      Ramp({{0.0, 0x8F9A9B}, {0.3, 0xB7BDBB}, {0.6, 0xDEDED9}, {0.85, 0xEFEDE7}, {1.0, 0xF9F7F2}}),
      [&](double x, double y) {
        // A main vein set and a fainter one crossing it.
        const double s1 = std::sin(kTau * (1.0 * x / w + 1.0 * y / h) + 5.0 * turb(x, y));
        const double s2 = std::sin(kTau * (2.0 * x / w - 1.0 * y / h) + 4.0 * fine(x, y));
        const double vein = std::pow(std::fabs(s1), 0.45);
        const double faint = std::pow(std::fabs(s2), 0.3);
        return 0.1 + 0.65 * vein + 0.2 * faint + 0.3 * cloud(x, y);
      });
}

Bitmap Clouds(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise sky{seed, w, h, 2, 2, 6, 0.55};
  return Indexed(tile, Ramp({{0.0, 0x8DB5DE}, {0.35, 0xA9C8E8}, {0.65, 0xDCE8F4}, {1.0, 0xFBFCFE}}),
                 [&](double x, double y) {
                   const double n = sky(x, y);
                   return SmoothStep(-0.35, 0.35, n);
                 });
}

Bitmap Sand(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise warp{seed, w, h, 2, 2, 3, 0.5};
  const TileNoise patch{seed + 10, w, h, 3, 3, 2, 0.5};
  return Indexed(tile, Ramp({{0.0, 0xA88B5E}, {0.3, 0xC8AE80}, {0.6, 0xDCC79D}, {1.0, 0xF0E4C6}}),
                 [&](double x, double y) {
                   const double ripple =
                       std::sin(kTau * (3.0 * x / w + 6.0 * y / h) + 5.0 * warp(x, y));
                   const double g = Grain(seed + 20, x, y, w, h);
                   double v = 0.55 + 0.12 * ripple + 0.25 * patch(x, y) + 0.16 * g;
                   if (Grain(seed + 30, x, y, w, h) > 0.95)
                     v -= 0.3;  // a dark grain here and there
                   return v;
                 });
}

Bitmap Water(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise a{seed, w, h, 3, 2, 3, 0.5};
  const TileNoise b{seed + 10, w, h, 2, 3, 3, 0.5};
  const TileNoise swell{seed + 20, w, h, 2, 2, 2, 0.5};
  return Indexed(tile, Ramp({{0.0, 0x6FA9C4}, {0.4, 0x8EC3D8}, {0.75, 0xBFE2EC}, {1.0, 0xEDF9FC}}),
                 [&](double x, double y) {
                   // Caustic lines where two warped wave fields cross zero.
                   const double wx = x + 14 * a(x, y), wy = y + 14 * b(x, y);
                   const double r1 = std::sin(kTau * (4.0 * wx / w + 1.0 * wy / h));
                   const double r2 = std::sin(kTau * (-1.0 * wx / w + 3.0 * wy / h));
                   const double lines = std::pow(1 - std::fabs(r1 + r2) * 0.5, 5);
                   return 0.3 + 0.55 * lines + 0.35 * swell(x, y);
                 });
}

Bitmap Cork(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileCells granules{seed, w, h, 15, 15, 0.9};
  const TileNoise tone{seed + 10, w, h, 3, 3, 2, 0.5};
  return Indexed(tile, Ramp({{0.0, 0x6E4A2C}, {0.35, 0xA67A4C}, {0.7, 0xCFA574}, {1.0, 0xE6C597}}),
                 [&](double x, double y) {
                   const Cell c = granules(x, y);
                   const double shade = (c.id >> 8) * (1.0 / 16777216.0);
                   const double edge = SmoothStep(0.0, 1.4, c.f2 - c.f1);
                   double v = 0.45 + 0.35 * shade + 0.25 * tone(x, y);
                   v = v * (0.7 + 0.3 * edge);
                   v += 0.08 * Grain(seed + 20, x, y, w, h);
                   if (Grain(seed + 30, x, y, w, h) > 0.98) v -= 0.3;  // pits
                   return v;
                 });
}

Bitmap Parchment(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise blotch{seed, w, h, 3, 3, 5, 0.65};
  const TileNoise fibre{seed + 10, w, h, 3, 24, 2, 0.5};
  const TileNoise mottle{seed + 20, w, h, 8, 8, 2, 0.5};
  return Indexed(tile, Ramp({{0.0, 0xBB9A68}, {0.35, 0xD4BC8C}, {0.7, 0xE8D8B0}, {1.0, 0xF5EBD0}}),
                 [&](double x, double y) {
                   const double v =
                       0.62 + 0.55 * blotch(x, y) + 0.12 * fibre(x, y) + 0.15 * mottle(x, y);
                   return v + 0.04 * Grain(seed + 30, x, y, w, h);
                 });
}

Bitmap Slate(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise warp{seed, w, h, 2, 2, 3, 0.5};
  const TileNoise tone{seed + 20, w, h, 3, 3, 4, 0.5};
  return Indexed(tile, Ramp({{0.0, 0x6F7A88}, {0.4, 0x8E98A6}, {0.75, 0xACB5C0}, {1.0, 0xC6CDD6}}),
                 [&](double x, double y) {
                   // Cleaved layers: flat terraces, each ending in a thin lit edge.
                   // No x term in t: a layer must be the same layer after one
                   // trip across the tile, or its tone would jump at the edge.
                   const double t = 5.0 * y / h + 1.2 * warp(x, y);
                   const double terrace = Fract(t);
                   const std::int32_t layer = static_cast<std::int32_t>(std::floor(t));
                   const double level = HashUnit(seed + 40, Wrap(layer, 5), 0);
                   const double lip =
                       SmoothStep(0.88, 0.97, terrace) * (1 - SmoothStep(0.97, 1.0, terrace));
                   return 0.45 + 0.12 * level + 0.15 * lip + 0.45 * tone(x, y) +
                          0.05 * Grain(seed + 30, x, y, w, h);
                 });
}

Bitmap Wood(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise warp{seed, w, h, 2, 2, 3, 0.5};
  const TileNoise knot{seed + 10, w, h, 3, 1, 2, 0.5};
  const TileNoise fibre{seed + 20, w, h, 3, 125, 2, 0.5};
  return Indexed(tile, Ramp({{0.0, 0x94633A}, {0.3, 0xB3804F}, {0.65, 0xD2A574}, {1.0, 0xE8C89C}}),
                 [&](double x, double y) {
                   // Growth rings run along x: a whole number of them down the tile.
                   const double t = 9.0 * y / h + 0.5 * warp(x, y) + 0.3 * knot(x, y);
                   const double ring = Fract(t);
                   const double late =
                       SmoothStep(0.55, 0.9, ring) * (1 - SmoothStep(0.9, 1.0, ring));
                   return 0.8 - 0.35 * late - 0.1 * ring + 0.55 * fibre(x, y);
                 });
}

Bitmap Linen(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const int tx = 2 * std::lround(w / 2.6 / 2), ty = 2 * std::lround(h / 2.6 / 2);
  const TileNoise slub{seed, w, h, 3, 3, 2, 0.5};
  const Col base = Hex(0xDCD8CC);
  return Direct(
      tile,
      [&](double x, double y) {
        const WeaveSample s =
            Weave(x, y, w, h, tx, ty, [](int i, int j) { return (i + j) % 2 == 0; });
        const std::uint32_t key = seed + 100U * static_cast<std::uint32_t>(s.which + 1);
        // Irregular yarn: each thread has its tone and thick and thin places.
        const double thread = 2 * HashUnit(key, s.thread, 0) - 1;
        const int pieces = static_cast<int>(std::lround(s.length / 7.0));  // about 7 pixels each
        const int piece = static_cast<int>(std::floor(s.along * pieces / s.length));
        const double along = 2 * HashUnit(key + 1, s.thread, Wrap(piece, pieces)) - 1;
        const double round = std::sin(3.14159265358979 * s.across);
        double v = -22 * (1 - round) + 7 * thread + 4 * along + 10 * slub(x, y);
        return Lift(base, v);
      },
      3);
}

Bitmap BrushedMetal(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise streak{seed, w, h, 3, h, 2, 0.5};
  const TileNoise drift{seed + 10, w, h, 2, 7, 2, 0.5};
  const Col base = Hex(0xC8CBD0);
  return Direct(tile, [&](double x, double y) {
    const double sheen = std::cos(kTau * (1.0 * x / w + 1.0 * y / h));
    const double v =
        22 * streak(x, y) + 10 * drift(x, y) + 9 * sheen + 3 * Grain(seed + 20, x, y, w, h);
    return Lift(base, v);
  });
}

Bitmap Denim(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  // Twill ridges about 4 pixels apart: whole numbers of them across and down
  // (7 and 6 on 43x34), so the diagonal wraps; dyed warp threads run down,
  // the pale weft shows in the grooves. The tile is small and repeats often,
  // so broad shading stays faint.
  const TileNoise fade{seed, w, h, 2, 2, 2, 0.5};
  const TileNoise slub{seed + 10, w, h, 3, 8, 2, 0.5};
  const Col indigo = Hex(0x7C9BC5), weft = Hex(0xD2DAE6);
  return Direct(
      tile,
      [&](double x, double y) {
        const double ridge = std::sin(kTau * (7.0 * x / w + 6.0 * y / h));
        const double tone =
            2 * HashUnit(seed + 20, Wrap(static_cast<int>(std::floor(x)), w), 0) - 1;
        Col c = Lift(indigo, 5 * tone + 6 * fade(x, y) + 8 * slub(x, y));
        c = Mix(c, weft, 0.45 * SmoothStep(0.4, 1.0, -ridge));
        return c * (0.9 + 0.1 * ridge);
      },
      3);
}

Bitmap Leather(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileCells grain{seed, w, h, 17, 21, 0.9};
  const TileNoise tone{seed + 10, w, h, 2, 2, 3, 0.5};
  const Col base = Hex(0xC99A6C);
  return Direct(
      tile,
      [&](double x, double y) {
        const Cell c = grain(x, y);
        // Pebbles: high in the middle of a cell, sinking into the creases, lit
        // from the top left.
        const double height = (c.f2 - c.f1) / (c.f2 + c.f1);
        const double crease = 1 - SmoothStep(0.0, 0.25, height);
        const double lit = -(c.dx + c.dy) / (c.f1 + c.f2 + 1e-9);
        const double pore = Grain(seed + 30, x, y, w, h) > 0.94 ? -8 : 0;
        const double v =
            -16 * crease + 14 * lit + 22 * tone(x, y) + pore + 3 * Grain(seed + 20, x, y, w, h);
        return Lift(base, v);
      },
      2);
}

Bitmap Granite(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileCells crystals{seed, w, h, 66, 48, 0.95};
  const TileNoise tone{seed + 10, w, h, 3, 2, 3, 0.5};
  // Three minerals on three stretches of the ramp: dark mica, grey quartz,
  // pale pink feldspar.
  return Indexed(tile,
                 Ramp({{0.0, 0x8A8A8E},
                       {0.2, 0xA2A2A6},
                       {0.22, 0xA9A9AC},
                       {0.6, 0xD3D2D0},
                       {0.62, 0xC9AFA5},
                       {1.0, 0xE9D6CE}}),
                 [&](double x, double y) {
                   const Cell c = crystals(x, y);
                   const double pick = (c.id >> 8) * (1.0 / 16777216.0);
                   const double inside =
                       0.5 + 0.45 * (2 * HashUnit(c.id, 1, 2) - 1) + 0.4 * tone(x, y);
                   const double g = 0.08 * Grain(seed + 20, x, y, w, h);
                   if (pick < 0.12) return 0.2 * Clamp01(inside + g);
                   if (pick < 0.7) return 0.22 + 0.38 * Clamp01(inside + g);
                   return 0.62 + 0.38 * Clamp01(inside + g);
                 });
}

Bitmap Paper(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise cloud{seed, w, h, 3, 3, 4, 0.6};
  // Short fibres scattered over the sheet, drawn with wrap-around.
  std::vector<double> fibres(static_cast<std::size_t>(w) * h, 0.0);
  Rng rng(seed + 5);
  for (int n = 0; n < w * h / 120; ++n) {
    double fx = rng.Range(0, w), fy = rng.Range(0, h);
    double angle = rng.Range(0, kTau);
    const double depth = rng.Range(-1, 1);
    const int length = 6 + rng.Below(16);
    for (int k = 0; k < length; ++k) {
      fibres[static_cast<std::size_t>(Wrap(static_cast<int>(std::floor(fy)), h)) * w +
             Wrap(static_cast<int>(std::floor(fx)), w)] += depth;
      angle += rng.Range(-0.3, 0.3);
      fx += std::cos(angle);
      fy += std::sin(angle);
    }
  }
  const Col base = Hex(0xF0ECE1);
  return Direct(tile, [&](double x, double y) {
    const double f = fibres[PixelIndex(x, y, w, h)];
    return Lift(base, 12 * cloud(x, y) + 7 * f + 2.5 * Grain(seed + 20, x, y, w, h));
  });
}

Bitmap MossField(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise clump{seed, w, h, 4, 3, 4, 0.55};
  const TileNoise tuft{seed + 10, w, h, 25, 18, 2, 0.5};
  return Indexed(tile, Ramp({{0.0, 0x55703A}, {0.35, 0x7D9650}, {0.7, 0xA3B870}, {1.0, 0xC9D696}}),
                 [&](double x, double y) {
                   const double ridge = 1 - 2 * std::fabs(tuft(x, y));
                   return 0.5 + 0.6 * clump(x, y) + 0.25 * (ridge - 0.5) +
                          0.1 * Grain(seed + 20, x, y, w, h);
                 });
}

Bitmap Canvas(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const int tx = 2 * std::lround(w / 5.0 / 2), ty = 2 * std::lround(h / 5.0 / 2);
  const TileNoise tone{seed, w, h, 2, 2, 3, 0.5};
  const Col warp = Hex(0xD8CAA8), weft = Hex(0xD2C29E);
  return Direct(
      tile,
      [&](double x, double y) {
        const WeaveSample s =
            Weave(x, y, w, h, tx, ty, [](int i, int j) { return (i + j) % 2 == 0; });
        const std::uint32_t key = seed + 100U * static_cast<std::uint32_t>(s.which + 1);
        const double thread = 2 * HashUnit(key, s.thread, 0) - 1;
        const double round = std::sin(3.14159265358979 * s.across);
        // Twist of the yarn: faint diagonal ridges along the thread, about
        // 2.5 pixels apart and a whole number of them along the tile.
        const double turns = std::lround(s.length / 2.5);
        const double twist = std::sin(kTau * (s.along * turns / s.length + s.across));
        Col c = s.which == 0 ? warp : weft;
        c = Lift(c, 8 * thread + 12 * tone(x, y) + 3 * twist);
        return c * (0.72 + 0.28 * std::sqrt(round));
      },
      3);
}

Bitmap Rust(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileNoise bloom{seed, w, h, 4, 4, 5, 0.6};
  const TileNoise pits{seed + 10, w, h, 9, 8, 2, 0.5};
  const TileNoise runs{seed + 15, w, h, 7, 2, 2, 0.5};
  return Indexed(
      tile,
      Ramp({{0.0, 0x8A4A28}, {0.3, 0xAE6436}, {0.6, 0xC98A52}, {0.82, 0xD8AF84}, {1.0, 0xC8C2B8}}),
      [&](double x, double y) {
        double v = 0.52 + 0.6 * bloom(x, y) + 0.2 * runs(x, y);
        v -= 0.3 * SmoothStep(0.15, 0.35, pits(x, y));
        return v + 0.09 * Grain(seed + 20, x, y, w, h);
      });
}

Bitmap Terrazzo(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  // Entries 0..127 shade the cement; then 8 chip colours of 16 shades each.
  std::vector<Rgb> palette(256);
  const Col cementDark = Hex(0xD6D1C6), cementLight = Hex(0xF0ECE4);
  for (int i = 0; i < 128; ++i) palette[i] = ToRgb(Mix(cementDark, cementLight, i / 127.0));
  const std::uint32_t chips[8] = {0xC89580, 0xA8B59E, 0xA0A4A8, 0xD9C08E,
                                  0xFAFAF6, 0x85858A, 0xBFB2C6, 0xE2B8A2};
  for (int k = 0; k < 8; ++k)
    for (int s = 0; s < 16; ++s)
      palette[128 + 16 * k + s] = ToRgb(Lift(Hex(chips[k]), (s - 8) * 2.5));

  const TileCells big{seed, w, h, 10, 7, 0.9};
  const TileCells small{seed + 10, w, h, 26, 19, 0.9};
  const TileNoise ragged{seed + 20, w, h, 26, 19, 2, 0.5};
  const TileNoise cement{seed + 30, w, h, 3, 2, 3, 0.5};
  Bitmap b;
  b.width = w;
  b.height = h;
  b.palette = palette;
  b.indices.resize(static_cast<std::size_t>(w) * h);
  auto chipIndex = [&](std::uint32_t id, double x, double y) {
    int k = static_cast<int>((id >> 4) % 8);
    if (k == 5 && (id & 3U)) k = 2;  // few dark chips: they carry the most contrast
    const int s = std::clamp(
        static_cast<int>(8 + 4 * (2 * HashUnit(id, 0, 0) - 1) + 3 * Grain(seed + 40, x, y, w, h)),
        0, 15);
    return static_cast<std::uint8_t>(128 + 16 * k + s);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double px = tile.ox + x + 0.5, py = tile.oy + y + 0.5;
      const double rough = 1.3 * ragged(px, py);
      const Cell a = big(px, py);
      const Cell c = small(px, py);
      const double ra = 2.0 + 2.6 * HashUnit(a.id, 3, 4);
      const double rc = 0.9 + 1.1 * HashUnit(c.id, 3, 4);
      std::uint8_t& out = b.indices[static_cast<std::size_t>(y) * w + x];
      if (a.f1 + rough < ra)
        out = chipIndex(a.id, px, py);
      else if (c.f1 + 0.5 * rough < rc && (c.id & 3U) == 0)
        out = chipIndex(c.id, px, py);
      else
        out = static_cast<std::uint8_t>(std::lround(
            127 * Clamp01(0.6 + 0.5 * cement(px, py) + 0.08 * Grain(seed + 50, px, py, w, h))));
    }
  return b;
}

Bitmap FrostedGlass(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  // Fine grain softened by a wrapped 3x3 blur, over gentle cloudiness.
  std::vector<double> grain(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double s = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) s += Grain(seed, x + dx, y + dy, w, h);
      grain[static_cast<std::size_t>(y) * w + x] = s / 3;
    }
  const TileNoise cloud{seed + 10, w, h, 2, 2, 3, 0.5};
  const Col base = Hex(0xD8E6EE);
  return Direct(tile, [&](double x, double y) {
    const double g = grain[PixelIndex(x, y, w, h)];
    return Lift(base, 9 * g + 12 * cloud(x, y));
  });
}

Bitmap Brick(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  // 4 courses of 4 bricks, every other course shifted by half a brick; the
  // grid is offset so the tile's edges cut through bricks, not joints.
  const int courses = 4, perCourse = 4;
  const double bw = static_cast<double>(w) / perCourse, bh = static_cast<double>(h) / courses;
  const TileNoise face{seed, w, h, 16, 8, 2, 0.5};
  const TileNoise joint{seed + 10, w, h, 32, 16, 1, 0.5};
  const Col brick = Hex(0xCC9680), mortar = Hex(0xDCD6CA);
  return Direct(
      tile,
      [&](double x, double y) {
        const double yy = y + bh / 2;
        const int row = static_cast<int>(std::floor(yy / bh));
        const double xx = x + bw / 4 + Wrap(row, 2) * bw / 2;
        const int col = static_cast<int>(std::floor(xx / bw));
        const double fx = xx - col * bw, fy = yy - row * bh;
        const double edge = std::min(std::min(fx, bw - fx), std::min(fy, bh - fy));
        const std::uint32_t id = Hash(seed + 20, Wrap(col, perCourse), Wrap(row, courses));
        const double tone = 2 * HashUnit(id, 0, 0) - 1;
        const double mortarW = 1.1 + 0.35 * joint(x, y);
        const double inBrick = SmoothStep(mortarW - 0.4, mortarW + 0.4, edge);
        Col c = Lift(brick, 14 * tone + 12 * face(x, y) + 6 * Grain(seed + 30, x, y, w, h));
        // A soft bevel: the upper edge of each brick catches the light.
        c = Lift(c, 8 * (1 - SmoothStep(0, 4, fy - mortarW)));
        const Col m = Lift(mortar, 5 * Grain(seed + 40, x, y, w, h));
        return Mix(m, c, inBrick);
      },
      2);
}

Bitmap Flagstone(const Tile& tile) {
  const int w = tile.w, h = tile.h;
  const std::uint32_t seed = tile.seed;
  const TileCells stones{seed, w, h, 5, 6, 0.75};
  const TileNoise wobble{seed + 10, w, h, 12, 12, 2, 0.5};
  const TileNoise surface{seed + 20, w, h, 6, 6, 4, 0.55};
  return Indexed(
      tile,
      Ramp({{0.0, 0x8C877E}, {0.25, 0xA8A398}, {0.4, 0xBAB4A8}, {0.75, 0xD6D0C4}, {1.0, 0xEBE6DC}}),
      [&](double x, double y) {
        const Cell c = stones(x, y);
        const double gap = c.f2 - c.f1 + 3.0 * wobble(x, y);
        const double stone = SmoothStep(1.5, 3.5, gap);
        const double tone = 0.5 + 0.3 * ((c.id >> 8) * (1.0 / 16777216.0));
        const double face = tone + 0.3 * surface(x, y) + 0.04 * Grain(seed + 30, x, y, w, h);
        return 0.18 + (face - 0.18) * stone;
      });
}

struct Entry {
  SkinLayout layout;
  Bitmap (*draw)(const Tile&);
};

constexpr Format kRgb = Format::Rgb24;
constexpr Format kPal = Format::Palette8;

const Entry kEntries[kSkinCount] = {
    {{"BG001", 1023, 10, kRgb, "steel band"}, SteelBand},
    {{"BG002", 122, 128, kPal, "marble"}, Marble},
    {{"BG003", 128, 128, kPal, "clouds"}, Clouds},
    {{"BG004", 130, 128, kPal, "sand"}, Sand},
    {{"BG005", 160, 120, kPal, "water ripples"}, Water},
    {{"BG006", 75, 75, kPal, "cork"}, Cork},
    {{"BG007", 96, 96, kPal, "parchment"}, Parchment},
    {{"BG008", 130, 125, kPal, "slate"}, Slate},
    {{"BG009", 216, 125, kPal, "wood grain"}, Wood},
    {{"BG010", 145, 141, kRgb, "linen"}, Linen},
    {{"BG011", 225, 111, kRgb, "brushed metal"}, BrushedMetal},
    {{"BG012", 43, 34, kRgb, "denim twill"}, Denim},
    {{"BG013", 68, 86, kRgb, "leather"}, Leather},
    {{"BG014", 264, 191, kPal, "granite"}, Granite},
    {{"BG015", 150, 150, kRgb, "paper"}, Paper},
    {{"BG016", 200, 145, kPal, "moss"}, MossField},
    {{"BG017", 173, 143, kRgb, "canvas"}, Canvas},
    {{"BG018", 100, 87, kPal, "rust"}, Rust},
    {{"BG019", 130, 94, kPal, "terrazzo"}, Terrazzo},
    {{"BG020", 68, 78, kRgb, "frosted glass"}, FrostedGlass},
    {{"BG021", 128, 64, kRgb, "brick"}, Brick},
    {{"BG022", 180, 200, kPal, "flagstone"}, Flagstone},
};

}  // namespace

const std::array<SkinLayout, kSkinCount>& SkinLayouts() {
  static const std::array<SkinLayout, kSkinCount> layouts = [] {
    std::array<SkinLayout, kSkinCount> s{};
    for (int i = 0; i < kSkinCount; ++i) s[i] = kEntries[i].layout;
    return s;
  }();
  return layouts;
}

Bitmap RenderSkin(int number, int tilesRight, int tilesDown) {
  if (number < 1 || number > kSkinCount) throw std::out_of_range("RenderSkin: no such skin bitmap");
  const Entry& e = kEntries[number - 1];
  // Each bitmap has its own seed, so no two share a noise pattern.
  Tile tile{e.layout.width, e.layout.height,
            0x5EED0000U + 977U * static_cast<std::uint32_t>(number)};
  tile.ox = static_cast<double>(tilesRight) * tile.w;
  tile.oy = static_cast<double>(tilesDown) * tile.h;
  return e.draw(tile);
}

bool WriteSkinBitmaps(const std::string& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot make " + folder + ": " + ec.message();
    return false;
  }
  for (int n = 1; n <= kSkinCount; ++n) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(RenderSkin(n));
    const std::filesystem::path path =
        std::filesystem::path(folder) / (std::string(SkinLayouts()[n - 1].name) + ".bmp");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      if (error) *error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace glenvor::skingen
