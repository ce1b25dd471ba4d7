// glenvor-skingen OUTPUT_FOLDER: writes the skin bitmaps BG001.bmp ...
// BG022.bmp and their resource list, run by the build before the resources
// are compiled.
// glenvor-skingen --list: one line per bitmap (name, width, height, bits,
// texture), for scripts/skin-sheet.
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "skin/gen/SkinGen.h"

int main(int argc, char** argv) {
  using namespace glenvor::skingen;
  if (argc != 2) {
    std::cerr << "usage: glenvor-skingen OUTPUT_FOLDER | --list\n";
    return 2;
  }
  if (std::strcmp(argv[1], "--list") == 0) {
    for (int n = 1; n <= glenvor::kSkinBitmapCount; ++n) {
      const SkinLayout& s = SkinLayouts()[static_cast<std::size_t>(n - 1)];
      std::cout << glenvor::SkinBitmapName(n) << ' ' << s.width << ' ' << s.height << ' '
                << (s.format == Format::Palette8 ? 8 : 24) << ' ' << s.texture << '\n';
    }
    return 0;
  }
  try {
    WriteSkinBitmaps(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "glenvor-skingen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
