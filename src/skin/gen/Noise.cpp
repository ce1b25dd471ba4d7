/*
 * Derives repeatable random values from a seed and whole-number cell coordinates, then builds two
 * tileable fields on them: layered gradient noise and distances to scattered points. Both fields
 * measure with the unwrapped position but wrap cell coordinates before hashing, so opposite edges
 * of a tile meet the same random values. These functions keep no state between calls; Rng does, so
 * its results depend on the order of its calls.
 */
#include "skin/gen/Noise.h"

#include <cmath>

namespace glenvor::skingen {

namespace {

// Both multipliers are odd and the shifts are reversible, so different inputs stay different. Zero
// maps to zero.
std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

// 16 unit directions, 22.5 degrees apart, written out so that no libm
// rounding enters the lattice.
constexpr double kDirections[16][2] = {{1.0, 0.0},
                                       {0.923879533, 0.382683432},
                                       {0.707106781, 0.707106781},
                                       {0.382683432, 0.923879533},
                                       {0.0, 1.0},
                                       {-0.382683432, 0.923879533},
                                       {-0.707106781, 0.707106781},
                                       {-0.923879533, 0.382683432},
                                       {-1.0, 0.0},
                                       {-0.923879533, -0.382683432},
                                       {-0.707106781, -0.707106781},
                                       {-0.382683432, -0.923879533},
                                       {0.0, -1.0},
                                       {0.382683432, -0.923879533},
                                       {0.707106781, -0.707106781},
                                       {0.923879533, -0.382683432}};

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

std::uint32_t Hash(std::uint32_t seed, std::int32_t i, std::int32_t j) {
  // The added constant keeps seed 0 from entering Mix as zero. Mixing again after each coordinate
  // makes the order of i and j matter.
  std::uint32_t h = Mix(seed * 0x9E3779B9U + 0x632BE5ABU);
  h = Mix(h ^ static_cast<std::uint32_t>(i) * 0x85EBCA6BU);
  h = Mix(h ^ static_cast<std::uint32_t>(j) * 0xC2B2AE35U);
  return h;
}

double HashUnit(std::uint32_t seed, std::int32_t i, std::int32_t j) {
  // Keeps the top 24 bits, so the largest result is 16777215/16777216, just below 1.
  return (Hash(seed, i, j) >> 8) * (1.0 / 16777216.0);
}

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// 53 bits fit a double exactly, so the result cannot round up to 1.
double Rng::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

// n must be positive: zero would divide by zero.
int Rng::Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

int Wrap(int v, int n) {
  // C++ remainders take the sign of v: -7 % 5 is -2, which becomes 3.
  const int r = v % n;
  return r < 0 ? r + n : r;
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

double SmoothStep(double edge0, double edge1, double v) {
  // The edges must differ. With edges 0 and 4, v = 1 gives t = 0.25 and a result of 0.15625.
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

double Fract(double v) { return v - std::floor(v); }

double Gradient(std::uint32_t seed, double u, double v, int periodX, int periodY) {
  const double fu0 = std::floor(u), fv0 = std::floor(v);
  const int i0 = static_cast<int>(fu0), j0 = static_cast<int>(fv0);
  const double du = u - fu0, dv = v - fv0;
  // With periodX 4 and u = 3.5 the corners are 3 and 0, so the last cell shares its right side
  // with the first.
  const int ia = Wrap(i0, periodX), ib = Wrap(i0 + 1, periodX);
  const int ja = Wrap(j0, periodY), jb = Wrap(j0 + 1, periodY);
  auto dot = [seed](int i, int j, double x, double y) {
    const double* g = kDirections[Hash(seed, i, j) & 15U];
    return g[0] * x + g[1] * y;
  };
  const double n00 = dot(ia, ja, du, dv);
  const double n10 = dot(ib, ja, du - 1, dv);
  const double n01 = dot(ia, jb, du, dv - 1);
  const double n11 = dot(ib, jb, du - 1, dv - 1);
  // Fade's slope is zero at 0 and 1, which hides creases along the lattice lines.
  const double su = Fade(du), sv = Fade(dv);
  return Lerp(Lerp(n00, n10, su), Lerp(n01, n11, su), sv);
}

double TileNoise::operator()(double x, double y) const {
  double sum = 0, amp = 1, total = 0;
  int cx = cellsX, cy = cellsY;
  for (int o = 0; o < octaves; ++o) {
    const double u = x * cx / width, v = y * cy / height;
    // A seed of its own for each octave keeps the layers from repeating one another's gradients.
    sum += amp * Gradient(seed + 7919U * static_cast<std::uint32_t>(o), u, v, cx, cy);
    total += amp;
    amp *= gain;
    cx *= 2;
    cy *= 2;
  }
  // Needs at least one octave, or this is 0/0.
  return sum / total;
}

Cell TileCells::operator()(double x, double y) const {
  const double sx = static_cast<double>(width) / cellsX;
  const double sy = static_cast<double>(height) / cellsY;
  const int i = static_cast<int>(std::floor(x / sx));
  const int j = static_cast<int>(std::floor(y / sy));
  Cell best;
  best.f1 = best.f2 = 1e300;
  // Two cells out on each side, because a jittered point there can be closer than one in an
  // adjoining cell.
  for (int dj = -2; dj <= 2; ++dj) {
    for (int di = -2; di <= 2; ++di) {
      const int ci = i + di, cj = j + dj;
      const int wi = Wrap(ci, cellsX), wj = Wrap(cj, cellsY);
      // The hash uses the wrapped cell but the position uses the unwrapped one, so a point from
      // the far edge is placed just beyond this edge. Jitter 0.8 moves it at most 0.4 of a cell
      // from the centre.
      const double px = (ci + 0.5 + jitter * (HashUnit(seed, wi, wj) - 0.5)) * sx;
      const double py = (cj + 0.5 + jitter * (HashUnit(seed + 1U, wi, wj) - 0.5)) * sy;
      const double ddx = x - px, ddy = y - py;
      const double d = std::sqrt(ddx * ddx + ddy * ddy);
      if (d < best.f1) {
        // The old nearest distance must move to f2 before f1 is overwritten. On a tie the first
        // point found keeps the id, and f2 equals f1.
        best.f2 = best.f1;
        best.f1 = d;
        best.id = Hash(seed + 2U, wi, wj);
        best.dx = ddx;
        best.dy = ddy;
      } else if (d < best.f2) {
        best.f2 = d;
      }
    }
  }
  return best;
}

}  // namespace glenvor::skingen
