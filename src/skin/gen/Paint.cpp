/*
 * Turns functions of a position into bitmaps. Colours stay unrounded while they are mixed and
 * become bytes only when a pixel or palette entry is stored. Ramped builds its palette with Ramp
 * and passes a scalar field to Indexed, which stores one byte per pixel, while Painted averages
 * colour samples directly. The samplers add the tile's origin to the coordinates, so the lookups
 * here wrap them before hashing or indexing.
 */
#include "skin/gen/Paint.h"

#include <cmath>

namespace glenvor::skingen {

namespace {

std::uint8_t Channel(double v) {
  // Clamped before narrowing, since 256 would otherwise wrap to 0 in a byte.
  const long r = std::lround(v);
  return static_cast<std::uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

}  // namespace

Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

Col operator*(Col a, double k) { return {a.r * k, a.g * k, a.b * k}; }

Col Hex(std::uint32_t rgb) {
  return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}

// t is not clamped, so values outside 0 to 1 extrapolate past a or b.
Col Mix(Col a, Col b, double t) { return a + (Col{b.r - a.r, b.g - a.g, b.b - a.b} * t); }

Col Lift(Col c, double v) { return {c.r + v, c.g + v, c.b + v}; }

Rgb ToRgb(Col c) { return {Channel(c.r), Channel(c.g), Channel(c.b)}; }

std::vector<Rgb> Ramp(const std::vector<Stop>& stops) {
  std::vector<Rgb> palette(256);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const double t = static_cast<double>(i) / 255.0;
    auto lo = stops.begin();
    auto hi = stops.begin();
    for (auto s = stops.begin(); s != stops.end(); ++s) {
      // lo ends as the last stop at or below t and hi as the first at or above it, which relies on
      // ascending stops and at least one of them.
      if (s->t <= t) lo = s;
      if (s->t >= t) {
        hi = s;
        break;
      }
    }
    const double span = hi->t - lo->t;
    // For stops at 0 and 0.4, entry 51 has t = 0.2 and mixes them half and half. Exactly on a stop
    // lo and hi coincide, and the span test avoids dividing by zero.
    palette[i] = ToRgb(Mix(Hex(lo->rgb), Hex(hi->rgb), span > 0 ? (t - lo->t) / span : 0));
  }
  return palette;
}

double Tile::Grain(std::uint32_t offset, double x, double y) const {
  // Floor comes before the cast because a cast alone truncates toward zero and would put -0.5 and
  // 0.5 in the same pixel.
  return 2 * HashUnit(seed + offset, Wrap(static_cast<int>(std::floor(x)), w),
                      Wrap(static_cast<int>(std::floor(y)), h)) -
         1;
}

std::size_t Tile::PixelIndex(double x, double y) const {
  return PixelAt(Wrap(static_cast<int>(std::floor(x)), w), Wrap(static_cast<int>(std::floor(y)), h),
                 w);
}

double Tone(const Cell& cell) { return (cell.id >> 8) * (1.0 / 16777216.0); }

WeaveSample PlainWeave(const Tile& tile, double pitch, double x, double y) {
  // The count is even so that the over-under pattern still alternates across the wrap: 145 pixels
  // at pitch 2.6 give 56 threads. A pitch larger than the tile's side can round to none, which
  // Wrap cannot take.
  const int threadsX = 2 * static_cast<int>(std::lround(tile.w / pitch / 2));
  const int threadsY = 2 * static_cast<int>(std::lround(tile.h / pitch / 2));
  // Half a thread of offset: the tile's edges cut through threads, not
  // between them, where the weave has its sharpest steps.
  const double u = x * threadsX / tile.w + 0.5, v = y * threadsY / tile.h + 0.5;
  const int i = Wrap(static_cast<int>(std::floor(u)), threadsX);
  const int j = Wrap(static_cast<int>(std::floor(v)), threadsY);
  const bool warp = (i + j) % 2 == 0;
  const int which = warp ? 0 : 1, thread = warp ? i : j;
  const double across = warp ? Fract(u) : Fract(v);
  // Warp and weft get separate keys, so threads with the same number differ in tone.
  const std::uint32_t key = tile.seed + 100U * static_cast<std::uint32_t>(which + 1);
  return {which,
          thread,
          across,
          warp ? y : x,
          warp ? tile.h : tile.w,
          key,
          2 * HashUnit(key, thread, 0) - 1,
          std::sin(3.14159265358979 * across)};
}

Bitmap Indexed(const Tile& tile, std::vector<Rgb> palette,
               const std::function<std::uint8_t(double x, double y)>& index) {
  const int w = tile.w, h = tile.h;
  Bitmap b;
  b.width = w;
  b.height = h;
  b.palette = std::move(palette);
  b.indices.resize(PixelCount(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.indices[PixelAt(x, y, w)] = index(tile.ox + x + 0.5, tile.oy + y + 0.5);
  return b;
}

Bitmap Ramped(const Tile& tile, const std::vector<Stop>& stops,
              const std::function<double(double x, double y)>& field) {
  return Indexed(tile, Ramp(stops), [&field](double x, double y) {
    // Clamping first keeps the index within the 256 entries; 0.5 becomes 128.
    return static_cast<std::uint8_t>(std::lround(Clamp01(field(x, y)) * 255));
  });
}

Bitmap Painted(const Tile& tile, const std::function<Col(double x, double y)>& colour,
               int samples) {
  const int w = tile.w, h = tile.h;
  Bitmap b;
  b.width = w;
  b.height = h;
  b.pixels.resize(PixelCount(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With 3 samples the offsets are 1/6, 1/2 and 5/6 of a pixel each way, nine calls in all.
      // samples must be at least 1.
      Col sum;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          sum =
              sum + colour(tile.ox + x + (sx + 0.5) / samples, tile.oy + y + (sy + 0.5) / samples);
      // Averaging precedes rounding and clamping, so fractions and out-of-range samples still
      // count in full.
      b.pixels[PixelAt(x, y, w)] = ToRgb(sum * (1.0 / (samples * samples)));
    }
  return b;
}

}  // namespace glenvor::skingen
