// The 22 textures. Each formula reads the tile's own seeded fields (Tile's
// Noise, Cells and Grain); the table at the end gives each its size, its
// colours and the routine that samples it.
#include "skin/gen/Recipes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace glenvor::skingen {

namespace {

// A light steel band, lighter in the middle, with fine horizontal brushing.
// Its 10-pixel profile is a whole cosine period, so bands stack seamlessly.
Col SteelBand(const Tile& t, double x, double y) {
  const double brush = t.Noise(0, 31, 2, 3, 0.6)(x, y);
  const double drift = t.Noise(10, 5, 1, 2)(x, y);
  const double p = 0.5 - 0.5 * std::cos(kTau * y / t.h);
  const Col c = Mix(Hex(0xBECAD6), Hex(0xE6ECF2), p);
  return Lift(c, 16 * brush + 10 * drift + 2.0 * t.Grain(20, x, y));
}

// A main vein set and a fainter one crossing it.
double Marble(const Tile& t, double x, double y) {
  const double turb = t.Noise(0, 2, 2, 5)(x, y);
  const double fine = t.Noise(5, 4, 4, 3)(x, y);
  const double cloud = t.Noise(10, 2, 2, 3)(x, y);
  const double s1 = std::sin(kTau * (1.0 * x / t.w + 1.0 * y / t.h) + 5.0 * turb);
  const double s2 = std::sin(kTau * (2.0 * x / t.w - 1.0 * y / t.h) + 4.0 * fine);
  const double vein = std::pow(std::fabs(s1), 0.45);
  const double faint = std::pow(std::fabs(s2), 0.3);
  return 0.1 + 0.65 * vein + 0.2 * faint + 0.3 * cloud;
}

double Clouds(const Tile& t, double x, double y) {
  return SmoothStep(-0.35, 0.35, t.Noise(0, 2, 2, 6, 0.55)(x, y));
}

double Sand(const Tile& t, double x, double y) {
  const double warp = t.Noise(0, 2, 2, 3)(x, y);
  const double patch = t.Noise(10, 3, 3, 2)(x, y);
  const double ripple = std::sin(kTau * (3.0 * x / t.w + 6.0 * y / t.h) + 5.0 * warp);
  double v = 0.55 + 0.12 * ripple + 0.25 * patch + 0.16 * t.Grain(20, x, y);
  if (t.Grain(30, x, y) > 0.95) v -= 0.3;  // a dark grain here and there
  return v;
}

// Caustic lines where two warped wave fields cross zero.
double Water(const Tile& t, double x, double y) {
  const double wx = x + 14 * t.Noise(0, 3, 2, 3)(x, y);
  const double wy = y + 14 * t.Noise(10, 2, 3, 3)(x, y);
  const double r1 = std::sin(kTau * (4.0 * wx / t.w + 1.0 * wy / t.h));
  const double r2 = std::sin(kTau * (-1.0 * wx / t.w + 3.0 * wy / t.h));
  const double lines = std::pow(1 - std::fabs(r1 + r2) * 0.5, 5);
  return 0.3 + 0.55 * lines + 0.35 * t.Noise(20, 2, 2, 2)(x, y);
}

double Cork(const Tile& t, double x, double y) {
  const Cell granule = t.Cells(0, 15, 15, 0.9)(x, y);
  const double edge = SmoothStep(0.0, 1.4, granule.f2 - granule.f1);
  double v = 0.45 + 0.35 * Tone(granule) + 0.25 * t.Noise(10, 3, 3, 2)(x, y);
  v = v * (0.7 + 0.3 * edge);
  v += 0.08 * t.Grain(20, x, y);
  if (t.Grain(30, x, y) > 0.98) v -= 0.3;  // pits
  return v;
}

double Parchment(const Tile& t, double x, double y) {
  const double blotch = t.Noise(0, 3, 3, 5, 0.65)(x, y);
  const double fibre = t.Noise(10, 3, 24, 2)(x, y);
  const double mottle = t.Noise(20, 8, 8, 2)(x, y);
  const double v = 0.62 + 0.55 * blotch + 0.12 * fibre + 0.15 * mottle;
  return v + 0.04 * t.Grain(30, x, y);
}

// Cleaved layers: flat terraces, each ending in a thin lit edge.
double Slate(const Tile& t, double x, double y) {
  // No x term in depth: a layer must be the same layer after one trip
  // across the tile, or its tone would jump at the edge.
  const double depth = 5.0 * y / t.h + 1.2 * t.Noise(0, 2, 2, 3)(x, y);
  const double terrace = Fract(depth);
  const std::int32_t layer = static_cast<std::int32_t>(std::floor(depth));
  const double level = HashUnit(t.seed + 40, Wrap(layer, 5), 0);
  const double lip = SmoothStep(0.88, 0.97, terrace) * (1 - SmoothStep(0.97, 1.0, terrace));
  return 0.45 + 0.12 * level + 0.15 * lip + 0.45 * t.Noise(20, 3, 3, 4)(x, y) +
         0.05 * t.Grain(30, x, y);
}

// Growth rings run along x: a whole number of them down the tile.
double Wood(const Tile& t, double x, double y) {
  const double warp = t.Noise(0, 2, 2, 3)(x, y);
  const double knot = t.Noise(10, 3, 1, 2)(x, y);
  const double ring = Fract(9.0 * y / t.h + 0.5 * warp + 0.3 * knot);
  const double late = SmoothStep(0.55, 0.9, ring) * (1 - SmoothStep(0.9, 1.0, ring));
  return 0.8 - 0.35 * late - 0.1 * ring + 0.55 * t.Noise(20, 3, 125, 2)(x, y);
}

// Irregular yarn: each thread has its tone and thick and thin places.
Col Linen(const Tile& t, double x, double y) {
  const WeaveSample s = PlainWeave(t, 2.6, x, y);
  const int pieces = static_cast<int>(std::lround(s.length / 7.0));  // about 7 pixels each
  const int piece = static_cast<int>(std::floor(s.along * pieces / s.length));
  const double along = 2 * HashUnit(s.key + 1, s.thread, Wrap(piece, pieces)) - 1;
  const double v = -22 * (1 - s.round) + 7 * s.tone + 4 * along + 10 * t.Noise(0, 3, 3, 2)(x, y);
  return Lift(Hex(0xDCD8CC), v);
}

Col BrushedMetal(const Tile& t, double x, double y) {
  const double streak = t.Noise(0, 3, t.h, 2)(x, y);
  const double drift = t.Noise(10, 2, 7, 2)(x, y);
  const double sheen = std::cos(kTau * (1.0 * x / t.w + 1.0 * y / t.h));
  return Lift(Hex(0xC8CBD0), 22 * streak + 10 * drift + 9 * sheen + 3 * t.Grain(20, x, y));
}

// Twill ridges about 4 pixels apart: whole numbers of them across and down
// (7 and 6 on 43x34), so the diagonal wraps; dyed warp threads run down,
// the pale weft shows in the grooves. The tile is small and repeats often,
// so broad shading stays faint.
Col Denim(const Tile& t, double x, double y) {
  const double fade = t.Noise(0, 2, 2, 2)(x, y);
  const double slub = t.Noise(10, 3, 8, 2)(x, y);
  const double ridge = std::sin(kTau * (7.0 * x / t.w + 6.0 * y / t.h));
  const double tone = 2 * HashUnit(t.seed + 20, Wrap(static_cast<int>(std::floor(x)), t.w), 0) - 1;
  Col c = Lift(Hex(0x7C9BC5), 5 * tone + 6 * fade + 8 * slub);
  c = Mix(c, Hex(0xD2DAE6), 0.45 * SmoothStep(0.4, 1.0, -ridge));
  return c * (0.9 + 0.1 * ridge);
}

// Pebbles: high in the middle of a cell, sinking into the creases, lit from
// the top left.
Col Leather(const Tile& t, double x, double y) {
  const Cell c = t.Cells(0, 17, 21, 0.9)(x, y);
  const double height = (c.f2 - c.f1) / (c.f2 + c.f1);
  const double crease = 1 - SmoothStep(0.0, 0.25, height);
  const double lit = -(c.dx + c.dy) / (c.f1 + c.f2 + 1e-9);
  const double pore = t.Grain(30, x, y) > 0.94 ? -8 : 0;
  const double v =
      -16 * crease + 14 * lit + 22 * t.Noise(10, 2, 2, 3)(x, y) + pore + 3 * t.Grain(20, x, y);
  return Lift(Hex(0xC99A6C), v);
}

// Three minerals on three stretches of the ramp: dark mica, grey quartz,
// pale pink feldspar.
double Granite(const Tile& t, double x, double y) {
  const Cell c = t.Cells(0, 66, 48, 0.95)(x, y);
  const double pick = Tone(c);
  const double inside =
      0.5 + 0.45 * (2 * HashUnit(c.id, 1, 2) - 1) + 0.4 * t.Noise(10, 3, 2, 3)(x, y);
  const double g = 0.08 * t.Grain(20, x, y);
  if (pick < 0.12) return 0.2 * Clamp01(inside + g);
  if (pick < 0.7) return 0.22 + 0.38 * Clamp01(inside + g);
  return 0.62 + 0.38 * Clamp01(inside + g);
}

// Short fibres scattered over the sheet, drawn with wrap-around.
Bitmap Paper(const Tile& t) {
  std::vector<double> fibres(PixelCount(t.w, t.h), 0.0);
  Rng rng(t.seed + 5);
  for (int n = 0; n < t.w * t.h / 120; ++n) {
    double fx = rng.Range(0, t.w), fy = rng.Range(0, t.h);
    double angle = rng.Range(0, kTau);
    const double depth = rng.Range(-1, 1);
    const int length = 6 + rng.Below(16);
    for (int k = 0; k < length; ++k) {
      fibres[t.PixelIndex(fx, fy)] += depth;
      angle += rng.Range(-0.3, 0.3);
      fx += std::cos(angle);
      fy += std::sin(angle);
    }
  }
  const TileNoise cloud = t.Noise(0, 3, 3, 4, 0.6);
  return Painted(t, [&](double x, double y) {
    const double f = fibres[t.PixelIndex(x, y)];
    return Lift(Hex(0xF0ECE1), 12 * cloud(x, y) + 7 * f + 2.5 * t.Grain(20, x, y));
  });
}

double MossField(const Tile& t, double x, double y) {
  const double ridge = 1 - 2 * std::fabs(t.Noise(10, 25, 18, 2)(x, y));
  return 0.5 + 0.6 * t.Noise(0, 4, 3, 4, 0.55)(x, y) + 0.25 * (ridge - 0.5) +
         0.1 * t.Grain(20, x, y);
}

Col Canvas(const Tile& t, double x, double y) {
  const WeaveSample s = PlainWeave(t, 5.0, x, y);
  // Twist of the yarn: faint diagonal ridges along the thread, about 2.5
  // pixels apart and a whole number of them along the tile.
  const double turns = static_cast<double>(std::lround(s.length / 2.5));
  const double twist = std::sin(kTau * (s.along * turns / s.length + s.across));
  const Col c = Lift(s.which == 0 ? Hex(0xD8CAA8) : Hex(0xD2C29E),
                     8 * s.tone + 12 * t.Noise(0, 2, 2, 3)(x, y) + 3 * twist);
  return c * (0.72 + 0.28 * std::sqrt(s.round));
}

double Rust(const Tile& t, double x, double y) {
  double v = 0.52 + 0.6 * t.Noise(0, 4, 4, 5, 0.6)(x, y) + 0.2 * t.Noise(15, 7, 2, 2)(x, y);
  v -= 0.3 * SmoothStep(0.15, 0.35, t.Noise(10, 9, 8, 2)(x, y));
  return v + 0.09 * t.Grain(20, x, y);
}

// Chips of eight stones set in cement. Palette entries 0..127 shade the
// cement; then the 8 chip colours of 16 shades each.
Bitmap Terrazzo(const Tile& t) {
  std::vector<Rgb> palette(256);
  const Col cementDark = Hex(0xD6D1C6), cementLight = Hex(0xF0ECE4);
  for (std::size_t i = 0; i < 128; ++i)
    palette[i] = ToRgb(Mix(cementDark, cementLight, static_cast<double>(i) / 127.0));
  const std::uint32_t chips[8] = {0xC89580, 0xA8B59E, 0xA0A4A8, 0xD9C08E,
                                  0xFAFAF6, 0x85858A, 0xBFB2C6, 0xE2B8A2};
  for (int k = 0; k < 8; ++k)
    for (int s = 0; s < 16; ++s) {
      const int entry = 128 + 16 * k + s;
      palette[static_cast<std::size_t>(entry)] = ToRgb(Lift(Hex(chips[k]), (s - 8) * 2.5));
    }

  const TileCells big = t.Cells(0, 10, 7, 0.9);
  const TileCells small = t.Cells(10, 26, 19, 0.9);
  const TileNoise ragged = t.Noise(20, 26, 19, 2);
  const TileNoise cement = t.Noise(30, 3, 2, 3);
  auto chipIndex = [&](std::uint32_t id, double x, double y) {
    int k = static_cast<int>((id >> 4) % 8);
    if (k == 5 && (id & 3U)) k = 2;  // few dark chips: they carry the most contrast
    const int s = std::clamp(
        static_cast<int>(8 + 4 * (2 * HashUnit(id, 0, 0) - 1) + 3 * t.Grain(40, x, y)), 0, 15);
    return static_cast<std::uint8_t>(128 + 16 * k + s);
  };
  return Indexed(t, std::move(palette), [&](double x, double y) {
    const double rough = 1.3 * ragged(x, y);
    const Cell a = big(x, y);
    const Cell c = small(x, y);
    const double ra = 2.0 + 2.6 * HashUnit(a.id, 3, 4);
    const double rc = 0.9 + 1.1 * HashUnit(c.id, 3, 4);
    if (a.f1 + rough < ra) return chipIndex(a.id, x, y);
    if (c.f1 + 0.5 * rough < rc && (c.id & 3U) == 0) return chipIndex(c.id, x, y);
    return static_cast<std::uint8_t>(
        std::lround(127 * Clamp01(0.6 + 0.5 * cement(x, y) + 0.08 * t.Grain(50, x, y))));
  });
}

// Fine grain softened by a wrapped 3x3 blur, over gentle cloudiness.
Bitmap FrostedGlass(const Tile& t) {
  std::vector<double> grain(PixelCount(t.w, t.h));
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x) {
      double s = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) s += t.Grain(0, x + dx, y + dy);
      grain[PixelAt(x, y, t.w)] = s / 3;
    }
  const TileNoise cloud = t.Noise(10, 2, 2, 3);
  return Painted(t, [&](double x, double y) {
    return Lift(Hex(0xD8E6EE), 9 * grain[t.PixelIndex(x, y)] + 12 * cloud(x, y));
  });
}

// 4 courses of 4 bricks, every other course shifted by half a brick; the
// grid is offset so the tile's edges cut through bricks, not joints.
Col Brick(const Tile& t, double x, double y) {
  const int courses = 4, perCourse = 4;
  const double bw = static_cast<double>(t.w) / perCourse, bh = static_cast<double>(t.h) / courses;
  const double yy = y + bh / 2;
  const int row = static_cast<int>(std::floor(yy / bh));
  const double xx = x + bw / 4 + Wrap(row, 2) * bw / 2;
  const int col = static_cast<int>(std::floor(xx / bw));
  const double fx = xx - col * bw, fy = yy - row * bh;
  const double edge = std::min(std::min(fx, bw - fx), std::min(fy, bh - fy));
  const std::uint32_t id = Hash(t.seed + 20, Wrap(col, perCourse), Wrap(row, courses));
  const double tone = 2 * HashUnit(id, 0, 0) - 1;
  const double mortarW = 1.1 + 0.35 * t.Noise(10, 32, 16, 1)(x, y);
  const double inBrick = SmoothStep(mortarW - 0.4, mortarW + 0.4, edge);
  Col c = Lift(Hex(0xCC9680), 14 * tone + 12 * t.Noise(0, 16, 8, 2)(x, y) + 6 * t.Grain(30, x, y));
  // A soft bevel: the upper edge of each brick catches the light.
  c = Lift(c, 8 * (1 - SmoothStep(0, 4, fy - mortarW)));
  const Col mortar = Lift(Hex(0xDCD6CA), 5 * t.Grain(40, x, y));
  return Mix(mortar, c, inBrick);
}

double Flagstone(const Tile& t, double x, double y) {
  const Cell c = t.Cells(0, 5, 6, 0.75)(x, y);
  const double gap = c.f2 - c.f1 + 3.0 * t.Noise(10, 12, 12, 2)(x, y);
  const double stone = SmoothStep(1.5, 3.5, gap);
  const double tone = 0.5 + 0.3 * Tone(c);
  const double face = tone + 0.3 * t.Noise(20, 6, 6, 4, 0.55)(x, y) + 0.04 * t.Grain(30, x, y);
  return 0.18 + (face - 0.18) * stone;
}

constexpr Format kRgb = Format::Rgb24;
constexpr Format kPal = Format::Palette8;

}  // namespace

Format Recipe::BitmapFormat() const {
  if (const auto* own = std::get_if<ByRoutine>(&how)) return own->format;
  return std::holds_alternative<ByRamp>(how) ? kPal : kRgb;
}

Bitmap Recipe::Draw(const Tile& tile) const {
  if (const auto* r = std::get_if<ByRamp>(&how))
    return Ramped(tile, r->ramp, [&](double x, double y) { return r->field(tile, x, y); });
  if (const auto* c = std::get_if<ByColour>(&how))
    return Painted(
        tile, [&](double x, double y) { return c->colour(tile, x, y); }, c->samples);
  return std::get<ByRoutine>(how).draw(tile);
}

const std::array<Recipe, kSkinBitmapCount>& Recipes() {
  static const std::array<Recipe, kSkinBitmapCount> recipes = {{
      {1023, 10, "steel band", ByColour{SteelBand}},
      {122, 128, "marble",
       ByRamp{
           Marble,
           {{0.0, 0x8F9A9B}, {0.3, 0xB7BDBB}, {0.6, 0xDEDED9}, {0.85, 0xEFEDE7}, {1.0, 0xF9F7F2}}}},
      {128, 128, "clouds",
       ByRamp{Clouds, {{0.0, 0x8DB5DE}, {0.35, 0xA9C8E8}, {0.65, 0xDCE8F4}, {1.0, 0xFBFCFE}}}},
      {130, 128, "sand",
       ByRamp{Sand, {{0.0, 0xA88B5E}, {0.3, 0xC8AE80}, {0.6, 0xDCC79D}, {1.0, 0xF0E4C6}}}},
      {160, 120, "water ripples",
       ByRamp{Water, {{0.0, 0x6FA9C4}, {0.4, 0x8EC3D8}, {0.75, 0xBFE2EC}, {1.0, 0xEDF9FC}}}},
      {75, 75, "cork",
       ByRamp{Cork, {{0.0, 0x6E4A2C}, {0.35, 0xA67A4C}, {0.7, 0xCFA574}, {1.0, 0xE6C597}}}},
      {96, 96, "parchment",
       ByRamp{Parchment, {{0.0, 0xBB9A68}, {0.35, 0xD4BC8C}, {0.7, 0xE8D8B0}, {1.0, 0xF5EBD0}}}},
      {130, 125, "slate",
       ByRamp{Slate, {{0.0, 0x6F7A88}, {0.4, 0x8E98A6}, {0.75, 0xACB5C0}, {1.0, 0xC6CDD6}}}},
      {216, 125, "wood grain",
       ByRamp{Wood, {{0.0, 0x94633A}, {0.3, 0xB3804F}, {0.65, 0xD2A574}, {1.0, 0xE8C89C}}}},
      {145, 141, "linen", ByColour{Linen, 3}},
      {225, 111, "brushed metal", ByColour{BrushedMetal}},
      {43, 34, "denim twill", ByColour{Denim, 3}},
      {68, 86, "leather", ByColour{Leather, 2}},
      {264, 191, "granite",
       ByRamp{Granite,
              {{0.0, 0x8A8A8E},
               {0.2, 0xA2A2A6},
               {0.22, 0xA9A9AC},
               {0.6, 0xD3D2D0},
               {0.62, 0xC9AFA5},
               {1.0, 0xE9D6CE}}}},
      {150, 150, "paper", ByRoutine{Paper, kRgb}},
      {200, 145, "moss",
       ByRamp{MossField, {{0.0, 0x55703A}, {0.35, 0x7D9650}, {0.7, 0xA3B870}, {1.0, 0xC9D696}}}},
      {173, 143, "canvas", ByColour{Canvas, 3}},
      {100, 87, "rust",
       ByRamp{
           Rust,
           {{0.0, 0x8A4A28}, {0.3, 0xAE6436}, {0.6, 0xC98A52}, {0.82, 0xD8AF84}, {1.0, 0xC8C2B8}}}},
      {130, 94, "terrazzo", ByRoutine{Terrazzo, kPal}},
      {68, 78, "frosted glass", ByRoutine{FrostedGlass, kRgb}},
      {128, 64, "brick", ByColour{Brick, 2}},
      {180, 200, "flagstone",
       ByRamp{Flagstone,
              {{0.0, 0x8C877E},
               {0.25, 0xA8A398},
               {0.4, 0xBAB4A8},
               {0.75, 0xD6D0C4},
               {1.0, 0xEBE6DC}}}},
  }};
  return recipes;
}

}  // namespace glenvor::skingen
