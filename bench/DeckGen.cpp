// Writes a large, deterministic source text (deck.txt) with `style` and
// `template` into a folder, for timing glenvor-build. Every mark of the
// source format occurs: heading with title, separator, slide headings,
// bulleted and numbered items, paragraph ends, continuation lines, quotes,
// backslashes, runs of empty lines, and bytes above 127.
//
//   glenvor-deckgen FOLDER [MEGABYTES]   (default 50)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds the whole deck in memory from a fixed-seed number generator, then writes it out with two
// small constant files. The one shared state is this seed: each Next() advances it, and Words()
// and main() both draw from it, so the order of the calls decides the text. An added or moved draw
// changes everything after it and makes timings incomparable with earlier decks.
std::uint64_t state = 0x9E3779B97F4A7C15ull;

// Keeps the top 31 bits, since the low bits of such a generator repeat after short periods and the
// callers' small remainders would show it.
std::uint32_t Next() {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<std::uint32_t>(state >> 33);
}

// One word holds a UTF-8 pair (C3 A9), another a lone EF, so a deck with the latter is not valid
// UTF-8.
const char* const kWords[] = {
    "robin",  "wren",        "sparrow",  "thrush",  "garden",     "winter",      "seeds",
    "feeder", "nest",        "branch",   "song",    "\"quoted\"", "C:\\birds\\", "<b>bold</b>",
    "&amp;",  "caf\xC3\xA9", "na\xEFve", "@TITLE@", "hedge",      "berries",
};

void Words(std::string& out, int count) {
  for (int i = 0; i < count; ++i) {
    if (i) out += ' ';
    out += kWords[Next() % (sizeof kWords / sizeof kWords[0])];
  }
}

// The file is closed even after a short write, and a failing close counts too, as buffered bytes
// may only fail there.
bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: glenvor-deckgen FOLDER [MEGABYTES]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const double megabytes = argc > 2 ? std::atof(argv[2]) : 50.0;
  const std::size_t target = static_cast<std::size_t>(megabytes * 1e6);

  std::string deck;
  // Size is tested only between slides, so the last one runs past the target; the slack usually
  // spares a reallocation.
  deck.reserve(target + 4096);
  deck += "<H1>Birds of the garden</H1>\r\n";
  deck += "<p>A long talk for the club</p>\r\n";
  deck += "--------------\r\n";
  long slides = 0;
  while (deck.size() < target) {
    ++slides;
    deck += "Slide ";
    deck += std::to_string(slides);
    deck += ' ';
    Words(deck, 2);
    deck += "\r\n";
    const int lines = 8 + static_cast<int>(Next() % 24);
    for (int l = 0; l < lines; ++l) {
      // Three of seven draws give a mark or indent, the other four a plain line.
      switch (Next() % 7) {
        case 0:
          deck += "* ";
          break;
        case 1:
          deck += "+ ";
          break;
        case 2:
          deck += "  ";
          break;
        default:
          break;
      }
      Words(deck, 3 + static_cast<int>(Next() % 9));
      if (Next() % 5 == 0) deck += '/';
      deck += "\r\n";
    }
    deck += "\r\n";
    if (Next() % 4 == 0) deck += "\r\n";
  }

  const std::string style =
      ".tab{background:#@TCLR@}\r\n.slide{background:#@SCLR@}\r\n"
      ".next{cursor:pointer}\r\n";
  const std::string templ =
      "<html><head><title>@TITLE@</title>\r\n<style>\r\n@STYLE@</style>\r\n"
      "<script>\r\nfunction tabstrip(){this.add=function(t){};"
      "this.write=function(){};}\r\nfunction tab(c,h){}\r\n"
      "@AUTO@setInterval(bumpix,@DELAY@*1000);\r\n</script></head><body>\r\n";
  // Stops at the first failure, leaving files already written; the folder must exist.
  if (!WriteFile(folder + "/deck.txt", deck) || !WriteFile(folder + "/style", style) ||
      !WriteFile(folder + "/template", templ)) {
    std::fprintf(stderr, "glenvor-deckgen: cannot write into %s\n", folder.c_str());
    return 1;
  }
  std::printf("deck.txt: %zu bytes, %ld slides\n", deck.size(), slides);
  return 0;
}
