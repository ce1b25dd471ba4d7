// The skin bitmap generator: the BMP bytes it writes, and that every texture
// is seamless, fixed and drawn at its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "skin/gen/SkinGen.h"

namespace glenvor::skingen {
namespace {

// The bytes are put together lowest first, as BMP stores its numbers: 54 0 0 0 reads as 54. Each
// byte is widened to 32 unsigned bits before the shift, since a plain byte would become a signed
// int and 0x80 << 24 would run into its sign bit. There is no bounds check, so callers assert the
// size first.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  const auto byte = [&b, at](std::size_t k) -> std::uint32_t { return b[at + k]; };
  return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(EncodeBmp, RgbRowsRunBottomUpInBgrOrderPaddedToFourBytes) {
  Bitmap b;
  b.width = 3;
  b.height = 2;
  b.pixels = {{1, 2, 3},    {4, 5, 6},    {7, 8, 9},  // top row
              {10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
  const std::vector<std::uint8_t> bytes = EncodeBmp(b);

  // Three pixels of 3 bytes make 9, padded to 12 per row, so 14 + 40 + 24 = 78 bytes. This is an
  // ASSERT because the reads below index into the vector unchecked.
  ASSERT_EQ(bytes.size(), 14u + 40u + 2 * 12u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(U32(bytes, 2), bytes.size());
  EXPECT_EQ(U32(bytes, 10), 54u);  // pixel data offset
  EXPECT_EQ(U32(bytes, 14), 40u);  // BITMAPINFOHEADER
  EXPECT_EQ(U32(bytes, 18), 3u);
  EXPECT_EQ(static_cast<std::int32_t>(U32(bytes, 22)), 2);  // positive: bottom-up
  EXPECT_EQ(U16(bytes, 26), 1);
  EXPECT_EQ(U16(bytes, 28), 24);
  EXPECT_EQ(U32(bytes, 30), 0u);   // uncompressed
  EXPECT_EQ(U32(bytes, 34), 24u);  // image bytes
  EXPECT_EQ(U32(bytes, 46), 0u);   // no palette

  // The last row of the picture comes first: its pixel {10, 11, 12} is stored as 12, 11, 10, and
  // three zeros fill the row from 9 to 12 bytes.
  const std::vector<std::uint8_t> rows(bytes.begin() + 54, bytes.end());
  const std::vector<std::uint8_t> expected = {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0,
                                              3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0};
  EXPECT_EQ(rows, expected);
}

TEST(EncodeBmp, IndexedHasA256ColourPaletteAndPaddedIndexRows) {
  Bitmap b;
  b.width = 5;
  b.height = 2;
  b.palette.resize(256);
  // Red rises, green falls and blue stays 7, so a swapped channel shows: entry 9 is {9, 246, 7}
  // and must be stored as 7, 246, 9, 0.
  for (std::size_t i = 0; i < 256; ++i)
    b.palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7};
  b.indices = {0, 1, 2, 3, 4, 250, 251, 252, 253, 254};
  const std::vector<std::uint8_t> bytes = EncodeBmp(b);

  // The palette takes 256 entries of 4 bytes, 1024 in all, and pushes the pixels to offset 1078.
  // Rows of 5 indices are padded to 8 bytes.
  const std::size_t offset = 14 + 40 + 1024;
  ASSERT_EQ(bytes.size(), offset + 2 * 8);
  EXPECT_EQ(U32(bytes, 10), offset);
  EXPECT_EQ(U16(bytes, 28), 8);
  EXPECT_EQ(U32(bytes, 46), 256u);  // colours used
  // Palette entries are blue, green, red, 0.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54 + 4 * 9, bytes.begin() + 54 + 4 * 10),
            (std::vector<std::uint8_t>{7, 246, 9, 0}));
  const std::vector<std::uint8_t> rows(bytes.begin() + offset, bytes.end());
  EXPECT_EQ(rows,
            (std::vector<std::uint8_t>{250, 251, 252, 253, 254, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0}));
}

TEST(EncodeBmp, RejectsInconsistentBitmaps) {
  Bitmap noPixels;
  noPixels.width = 2;
  noPixels.height = 2;
  // 2 x 2 needs four pixels, one more than given.
  noPixels.pixels.resize(3);
  EXPECT_THROW(EncodeBmp(noPixels), std::invalid_argument);

  Bitmap shortPalette;
  shortPalette.width = 1;
  shortPalette.height = 1;
  // Index 0 lies inside these 16 colours, yet the bitmap is refused: the palette must have its
  // full 256 entries, not just enough for the indices used.
  shortPalette.palette.resize(16);
  shortPalette.indices = {0};
  EXPECT_THROW(EncodeBmp(shortPalette), std::invalid_argument);

  EXPECT_THROW(EncodeBmp(Bitmap{}), std::invalid_argument);
}

TEST(RenderSkin, DrawsEachBitmapAtItsSizeAndFormat) {
  // Bitmaps are numbered from 1 but the layouts are indexed from 0, hence n - 1 below. A list of
  // the wrong length stops the test before that indexing.
  ASSERT_EQ(SkinLayouts().size(), 22u);
  for (int n = 1; n <= kSkinBitmapCount; ++n) {
    const SkinLayout& layout = SkinLayouts()[static_cast<std::size_t>(n - 1)];
    char expectedName[8];
    std::snprintf(expectedName, sizeof expectedName, "BG%03d", n);
    SCOPED_TRACE(expectedName);
    EXPECT_EQ(SkinBitmapName(n), expectedName);
    const Bitmap b = RenderSkin(n);
    EXPECT_EQ(b.width, layout.width);
    EXPECT_EQ(b.height, layout.height);
    EXPECT_EQ(b.Indexed(), layout.format == Format::Palette8);
    const std::size_t count = PixelCount(b.width, b.height);
    if (b.Indexed()) {
      EXPECT_EQ(b.palette.size(), 256u);
      EXPECT_EQ(b.indices.size(), count);
    } else {
      EXPECT_EQ(b.pixels.size(), count);
    }
  }
  EXPECT_THROW(RenderSkin(0), std::out_of_range);
  EXPECT_THROW(RenderSkin(kSkinBitmapCount + 1), std::out_of_range);
}

// Largest difference of any channel of any pixel.
int MaxDifference(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  // The loops follow a's size, so b must be at least as large. Colours are compared, not palette
  // indices, so both formats go through the same check.
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Rgb p = a.At(x, y), q = b.At(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return worst;
}

// Seen from one tile further along the endless texture the picture must be the
// same: then the right edge runs on into the left edge and the bottom into the
// top. One level of rounding is allowed. BG001 repeats only downwards.
TEST(RenderSkin, EveryTileIsTheSamePictureOneTileFurtherOn) {
  for (int n = 1; n <= kSkinBitmapCount; ++n) {
    SCOPED_TRACE(SkinBitmapName(n));
    const Bitmap home = RenderSkin(n);
    // The last two arguments shift the view by whole tiles, across and then down. Negative shifts
    // are tried too, because a remainder of a negative number is negative in C++ and a wrap
    // relying on it would break there.
    EXPECT_LE(MaxDifference(home, RenderSkin(n, 0, 1)), 1);
    EXPECT_LE(MaxDifference(home, RenderSkin(n, 0, -2)), 1);
    if (n == 1) continue;
    EXPECT_LE(MaxDifference(home, RenderSkin(n, 1, 0)), 1);
    EXPECT_LE(MaxDifference(home, RenderSkin(n, -1, 3)), 1);
  }
}

std::string ReadText(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on disk, without newline translation. A file that
  // cannot be opened reads as an empty string, so the comparison fails rather than the read.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program finds skin bitmap n as the resource ":/skin/" + its name, so
// the list must name each written file so, and nothing else.
TEST(WriteSkinBitmaps, WritesTheEncodedBitmapsAndTheResourceListNamingThem) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "skin_gen_test_out" / "nested";
  // Leftovers of an earlier run could pass for fresh output. Removing the parent also leaves two
  // levels of folder for the call to create.
  std::filesystem::remove_all(folder.parent_path());
  WriteSkinBitmaps(folder.string());
  const std::string qrc = ReadText(folder / kResourceListFile);
  EXPECT_EQ(qrc, ResourceList());
  EXPECT_NE(qrc.find("<qresource prefix=\"/skin\">"), std::string::npos) << qrc;
  for (int n = 1; n <= kSkinBitmapCount; ++n) {
    const std::string name = SkinBitmapName(n);
    SCOPED_TRACE(name);
    const std::string written = ReadText(folder / (name + ".bmp"));
    // The bitmap is rendered a second time here, so equality also demands that the same number
    // gives the same bytes on each run.
    const std::vector<std::uint8_t> encoded = EncodeBmp(RenderSkin(n));
    EXPECT_EQ(written, std::string(encoded.begin(), encoded.end()));
    EXPECT_NE(qrc.find("<file alias=\"" + name + "\">" + name + ".bmp</file>"), std::string::npos);
  }
  EXPECT_EQ(qrc.find("BG023"), std::string::npos);
  EXPECT_EQ(qrc.find("BG000"), std::string::npos);
  std::filesystem::remove_all(folder.parent_path());
}

TEST(WriteSkinBitmaps, ReportsAFolderThatCannotBeMade) {
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "skin_gen_test_file";
  // The temporary stream is closed at the end of this statement, so the file exists before a
  // folder is asked for beneath it.
  std::ofstream(file) << "x";
  try {
    WriteSkinBitmaps((file / "sub").string());
    // This records the failure without leaving the test, so the file is still removed below.
    ADD_FAILURE() << "no error for a folder inside a file";
  } catch (const std::runtime_error& e) {
    // The message must name the path concerned, which is why the exception is caught here instead
    // of with EXPECT_THROW.
    EXPECT_NE(std::string(e.what()).find("skin_gen_test_file"), std::string::npos) << e.what();
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace glenvor::skingen
