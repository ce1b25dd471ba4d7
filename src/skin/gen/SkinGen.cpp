// The catalogue of the skin bitmaps (which recipe each number draws, with
// which seed, under which name) and writing them out.
#include "skin/gen/SkinGen.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "skin/gen/Recipes.h"

namespace glenvor::skingen {

namespace {

// One check is enough for the whole write: a failed open or write leaves the stream in its error
// state, and closing flushes what is still buffered, so a full disk shows up here too.
void WriteFile(const std::filesystem::path& path, const void* bytes, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

const std::array<SkinLayout, kSkinBitmapCount>& SkinLayouts() {
  // Filled from the recipes on the first call; later calls return the same array, so references to
  // it stay valid.
  static const std::array<SkinLayout, kSkinBitmapCount> layouts = [] {
    std::array<SkinLayout, kSkinBitmapCount> s{};
    for (std::size_t i = 0; i < s.size(); ++i) {
      const Recipe& r = Recipes()[i];
      s[i] = {r.width, r.height, r.BitmapFormat(), r.texture};
    }
    return s;
  }();
  return layouts;
}

Bitmap RenderSkin(int number, int tilesRight, int tilesDown) {
  if (number < 1 || number > kSkinBitmapCount)
    throw std::out_of_range("RenderSkin: no such skin bitmap");
  const Recipe& recipe = Recipes()[static_cast<std::size_t>(number - 1)];
  // Each bitmap has its own seed, so no two share a noise pattern.
  Tile tile{recipe.width, recipe.height, 0x5EED0000U + 977U * static_cast<std::uint32_t>(number)};
  // Only the origin moves, by whole tiles: a 64 pixel wide tile with tilesRight 2 is sampled from
  // x = 128. The seed stays the same, so the texture does too.
  tile.ox = static_cast<double>(tilesRight) * tile.w;
  tile.oy = static_cast<double>(tilesDown) * tile.h;
  return recipe.Draw(tile);
}

// The alias leaves out ".bmp" because SkinResourcePath asks for the bare bitmap name; the file
// entry keeps it, to match what WriteSkinBitmaps writes.
std::string ResourceList() {
  std::string qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"" +
                    std::string(kSkinResourcePrefix) + "\">\n";
  for (int n = 1; n <= kSkinBitmapCount; ++n) {
    const std::string name = SkinBitmapName(n);
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): 22 lines, once a build
    qrc += "    <file alias=\"" + name + "\">" + name + ".bmp</file>\n";
  }
  return qrc + "  </qresource>\n</RCC>\n";
}

void WriteSkinBitmaps(const std::string& folder) {
  // A folder that already exists sets no error here.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error("cannot make " + folder + ": " + ec.message());
  const std::filesystem::path dir(folder);
  for (int n = 1; n <= kSkinBitmapCount; ++n) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(RenderSkin(n));
    WriteFile(dir / (SkinBitmapName(n) + ".bmp"), bytes.data(), bytes.size());
  }
  // The list goes last, so when a bitmap fails no list is written for an incomplete set.
  const std::string qrc = ResourceList();
  WriteFile(dir / kResourceListFile, qrc.data(), qrc.size());
}

}  // namespace glenvor::skingen
