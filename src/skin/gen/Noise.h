// Seamless noise for the skin tiles. Every field here is periodic: lattices
// are given as a whole number of cells across each side of the tile, so the
// value at x = width equals the value at x = 0 and tiles join without seams.
// Integer hashing only: the same seed gives the same bytes on any machine.
#pragma once

#include <cstdint>

namespace glenvor::skingen {

// A mixed 32-bit hash of a seed and two lattice coordinates.
std::uint32_t Hash(std::uint32_t seed, std::int32_t i, std::int32_t j);

// The hash as a number in [0, 1).
double HashUnit(std::uint32_t seed, std::int32_t i, std::int32_t j);

// A small deterministic generator (splitmix64) for scattering things.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  double Unit();                       // [0, 1)
  double Range(double lo, double hi);  // [lo, hi)
  int Below(int n);                    // [0, n)

 private:
  std::uint64_t state_;
};

// Non-negative remainder: Wrap(-1, 5) == 4.
int Wrap(int v, int n);

double Clamp01(double v);
double SmoothStep(double edge0, double edge1, double v);
double Fract(double v);

// Periodic gradient noise at (u, v) in lattice units, with periodX by periodY
// cells before it repeats. Roughly in [-0.7, 0.7], 0 on lattice points.
double Gradient(std::uint32_t seed, double u, double v, int periodX, int periodY);

// A tile-sized field: coordinates are pixels of a width x height tile, and the
// lattice has cellsX x cellsY cells across it. Octaves double the cell counts
// (still whole numbers, so every octave wraps) and scale the amplitude by gain.
// The sum is divided by the total amplitude.
struct TileNoise {
  std::uint32_t seed;
  int width, height;
  int cellsX, cellsY;
  int octaves = 1;
  double gain = 0.5;

  double operator()(double x, double y) const;
};

// Periodic cellular noise: one jittered feature point per cell of a
// cellsX x cellsY grid over the tile. Distances are in pixels.
struct Cell {
  double f1 = 0;          // distance to the nearest feature point
  double f2 = 0;          // distance to the second nearest
  std::uint32_t id = 0;   // hash of the nearest point's (wrapped) cell
  double dx = 0, dy = 0;  // from the nearest point to the sample
};

struct TileCells {
  std::uint32_t seed;
  int width, height;
  int cellsX, cellsY;
  double jitter = 0.8;  // 0 = points on the cell centres, 1 = anywhere in the cell

  Cell operator()(double x, double y) const;
};

}  // namespace glenvor::skingen
