// The recipes of the skin textures: for each bitmap its tile size, what it
// shows, and how it is drawn. Most are a formula at a point, sampled by one
// of the shared routines of Paint.h; the few that prepare the whole tile
// first have a routine of their own.
#pragma once

#include <array>
#include <variant>
#include <vector>

#include "skin/gen/Paint.h"
#include "skin/gen/SkinGen.h"

namespace glenvor::skingen {

// A field in [0, 1] through a 256-colour ramp: an 8-bit palette bitmap.
struct ByRamp {
  double (*field)(const Tile& tile, double x, double y);
  std::vector<Stop> ramp;
};

// A colour at every point, samples x samples per pixel: a 24-bit bitmap.
struct ByColour {
  Col (*colour)(const Tile& tile, double x, double y);
  int samples = 1;
};

// A routine of its own, for a texture that prepares the whole tile first or
// builds its own palette.
struct ByRoutine {
  Bitmap (*draw)(const Tile& tile);
  Format format;
};

struct Recipe {
  // The tile the patterns are laid out for: they fit it a whole number of
  // times, so the size is part of the recipe.
  int width;
  int height;
  const char* texture;  // what it shows, for people
  std::variant<ByRamp, ByColour, ByRoutine> how;

  Format BitmapFormat() const;
  Bitmap Draw(const Tile& tile) const;
};

// The recipes of skin bitmaps 1 ... kSkinBitmapCount, in that order.
const std::array<Recipe, kSkinBitmapCount>& Recipes();

}  // namespace glenvor::skingen
