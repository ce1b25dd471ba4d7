// The catalogue of the skin bitmaps (which recipe each number draws, with
// which seed) and writing them out.
#include "skin/gen/SkinGen.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "skin/gen/Recipes.h"

namespace glenvor::skingen {

namespace {

const char* const kSkinNames[kSkinCount] = {"BG001", "BG002", "BG003", "BG004", "BG005", "BG006",
                                            "BG007", "BG008", "BG009", "BG010", "BG011", "BG012",
                                            "BG013", "BG014", "BG015", "BG016", "BG017", "BG018",
                                            "BG019", "BG020", "BG021", "BG022"};

}  // namespace

const std::array<SkinLayout, kSkinCount>& SkinLayouts() {
  static const std::array<SkinLayout, kSkinCount> layouts = [] {
    std::array<SkinLayout, kSkinCount> s{};
    for (int i = 0; i < kSkinCount; ++i) {
      const Recipe& r = Recipes()[i];
      s[i] = {kSkinNames[i], r.width, r.height, r.BitmapFormat(), r.texture};
    }
    return s;
  }();
  return layouts;
}

Bitmap RenderSkin(int number, int tilesRight, int tilesDown) {
  if (number < 1 || number > kSkinCount) throw std::out_of_range("RenderSkin: no such skin bitmap");
  const Recipe& recipe = Recipes()[number - 1];
  // Each bitmap has its own seed, so no two share a noise pattern.
  Tile tile{recipe.width, recipe.height, 0x5EED0000U + 977U * static_cast<std::uint32_t>(number)};
  tile.ox = static_cast<double>(tilesRight) * tile.w;
  tile.oy = static_cast<double>(tilesDown) * tile.h;
  return recipe.Draw(tile);
}

void WriteSkinBitmaps(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error("cannot make " + folder + ": " + ec.message());
  for (int n = 1; n <= kSkinCount; ++n) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(RenderSkin(n));
    const std::filesystem::path path =
        std::filesystem::path(folder) / (std::string(SkinLayouts()[n - 1].name) + ".bmp");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace glenvor::skingen
