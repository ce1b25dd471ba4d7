/*
 * Turns a Bitmap into the bytes of an uncompressed BMP file, held in memory. EncodeBmp checks the
 * buffers against the dimensions, works out the sizes the headers must state, then appends
 * headers, palette and rows in file order. Bitmap::At looks up a single pixel's colour in either
 * pixel form.
 */
#include <cstddef>
#include <stdexcept>

#include "skin/gen/SkinGen.h"

namespace glenvor::skingen {

namespace {

// Low byte first, as BMP fields require on any host: 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFFU);
  Put16(out, v >> 16);
}

}  // namespace

Rgb Bitmap::At(int x, int y) const {
  const std::size_t i = PixelAt(x, y, width);
  return Indexed() ? palette[indices[i]] : pixels[i];
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
  const bool indexed = bitmap.Indexed();
  const std::size_t count = PixelCount(bitmap.width, bitmap.height);
  // The palette must have exactly 256 entries, since the pixel offset and the header's colour
  // count assume that number.
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      (indexed ? bitmap.palette.size() != 256 || bitmap.indices.size() != count
               : bitmap.pixels.size() != count))
    throw std::invalid_argument("EncodeBmp: inconsistent bitmap");

  const std::uint32_t bits = indexed ? 8 : 24;
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (120 + 31) /
  // 32 * 4 gives 16.
  const std::uint32_t stride = ((static_cast<std::uint32_t>(bitmap.width) * bits + 31) / 32) * 4;
  const std::uint32_t paletteBytes = indexed ? 256 * 4 : 0;
  // Pixels start at byte 54, or at 1078 behind a palette.
  const std::uint32_t offset = 14 + 40 + paletteBytes;
  const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(bitmap.height);

  std::vector<std::uint8_t> out;
  out.reserve(offset + imageBytes);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageBytes);
  Put32(out, 0);
  Put32(out, offset);
  // BITMAPINFOHEADER; a positive height means bottom-up rows.
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(bitmap.width));
  Put32(out, static_cast<std::uint32_t>(bitmap.height));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, indexed ? 256 : 0);
  Put32(out, 0);
  if (indexed)
    for (const Rgb& c : bitmap.palette) {
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
      out.push_back(0);
    }
  // The last row goes first, to match the positive height in the header.
  for (int y = bitmap.height - 1; y >= 0; --y) {
    const std::size_t row = PixelAt(0, y, bitmap.width);
    std::size_t written = 0;
    for (int x = 0; x < bitmap.width; ++x) {
      if (indexed) {
        out.push_back(bitmap.indices[row + static_cast<std::size_t>(x)]);
        written += 1;
      } else {
        const Rgb& c = bitmap.pixels[row + static_cast<std::size_t>(x)];
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        written += 3;
      }
    }
    for (; written < stride; ++written) out.push_back(0);
  }
  return out;
}

}  // namespace glenvor::skingen
