// The skin bitmaps of the main window, drawn by code so that the build needs
// no binary art: 22 seamless textures, each at a fixed size and colour format.
// No Qt here: the generator runs on the build host before the Qt layer is built.
// Every failure is thrown, as a std::exception.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/shades.h"

namespace glenvor::skingen {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture in one of the two formats the skin uses. Rows run top to bottom.
// The number of pixels of a picture, and where pixel (x, y) sits in its
// list of rows; sizes and places are never negative.
inline std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}
inline std::size_t PixelAt(int x, int y, int width) {
  return PixelCount(width, y) + static_cast<std::size_t>(x);
}

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;           // 256 entries when indexed, else empty
  std::vector<std::uint8_t> indices;  // width * height, when indexed
  std::vector<Rgb> pixels;            // width * height, when not indexed

  bool Indexed() const { return !palette.empty(); }
  Rgb At(int x, int y) const;
};

enum class Format { Rgb24, Palette8 };

// Skin bitmap n is named SkinBitmapName(n) (skin/shades.h).
struct SkinLayout {
  int width;
  int height;
  Format format;
  const char* texture;  // what it shows, for people
};

// The layouts of skin bitmaps 1 ... kSkinBitmapCount, in that order.
const std::array<SkinLayout, kSkinBitmapCount>& SkinLayouts();

// Draws skin bitmap number 1 ... kSkinBitmapCount (its size and format come from
// SkinLayouts()). Throws std::out_of_range for other numbers. tilesRight and
// tilesDown move the drawn window by whole tiles over the endless texture;
// a seamless tile looks the same from there (up to rounding).
Bitmap RenderSkin(int number, int tilesRight = 0, int tilesDown = 0);

// An uncompressed Windows bitmap file: BITMAPINFOHEADER, bottom-up rows
// padded to 4 bytes, 24 bits per pixel or 8 bits with a 256-entry palette.
// Throws std::invalid_argument for a bitmap whose parts do not agree.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

// The resource list (a Qt .qrc file) that names every skin bitmap file of
// the folder by its bitmap's name, under kSkinResourcePrefix.
constexpr char kResourceListFile[] = "glenvor_skin.qrc";
std::string ResourceList();

// Writes BG001.bmp ... BG022.bmp and the resource list into the folder (made
// when missing). Throws std::runtime_error when the folder or a file cannot
// be written.
void WriteSkinBitmaps(const std::string& folder);

}  // namespace glenvor::skingen
