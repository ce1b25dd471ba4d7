/*
 * Tests two calculations that need no window: moving a rectangle into a screen area, and
 * shortening a path until a caption fits a width. The first changes the position and keeps the
 * size; the second measures text with the function it is handed, so a fixed width per byte makes
 * the expected captions exact.
 */
#include "ui/Placement.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glenvor {
namespace {

TEST(Placement, TheWindowMovesToBeWhollyVisible) {
  const ScreenRect screen{0, 0, 1024, 768};
  const struct {
    const char* name;
    // The numbers are left, top, width and height. A window at 900, 700 goes to 1024 - 460 = 564
    // and 768 - 667 = 101.
    ScreenRect window, area, placed;
  } cases[] = {
      {"inside stays", {10, 50, 460, 667}, screen, {10, 50, 460, 667}},
      {"first start on 1024 x 768", {10, 122, 460, 667}, screen, {10, 101, 460, 667}},
      {"off the right and bottom", {900, 700, 460, 667}, screen, {564, 101, 460, 667}},
      {"off the left and top", {-200, -30, 460, 667}, screen, {0, 0, 460, 667}},
      {"a panel at the top", {10, 5, 460, 667}, {0, 28, 1024, 740}, {10, 28, 460, 667}},
      {"a second screen to the right",
       {1900, 300, 460, 667},
       {1024, 0, 1280, 1024},
       {1844, 300, 460, 667}},
      {"taller than the area", {10, 122, 460, 667}, {0, 0, 800, 600}, {10, 0, 460, 667}},
  };
  // When the window is taller than the area, 600 - 667 would put its top at -67; the area's top
  // wins, so the upper part stays visible.
  for (const auto& c : cases) EXPECT_EQ(WhollyVisible(c.window, c.area), c.placed) << c.name;
}

// Every byte 7 pixels wide.
int Width(const std::string& text) { return 7 * static_cast<int>(text.size()); }

TEST(Placement, ALongPathIsShortenedInItsMiddle) {
  const std::string longPath = "/home/someone/" + std::string(80, 'd') + "/talks/birds.htm";
  std::string e;
  // Two bytes a character, 80 in all, so a cut is right only at an even index. The caption
  // expected below has 29 bytes though 30 would fit, as one more would split a character.
  for (int i = 0; i < 40; ++i) e += "\xC3\xA9";
  const struct {
    const char* name;
    std::string word, path;
    int maxWidth;
    std::string caption;
  } cases[] = {
      {"fits", "Create ", "/tmp/birds.htm", 380, "Create /tmp/birds.htm"},
      {"long", "Create ", longPath, 380,
       "Create /home/someone/" + std::string(3, 'd') + "..." + std::string(11, 'd') +
           "/talks/birds.htm"},
      {"done", "Done : ", longPath, 380,
       "Done : /home/someone/" + std::string(3, 'd') + "..." + std::string(11, 'd') +
           "/talks/birds.htm"},
      {"no room for the folder", "Create ", longPath, 7 * 20, "Create .../birds.htm"},
      {"never inside a character", "Create ", "/" + e + "/a.htm", 7 * 30,
       "Create /" + e.substr(0, 6) + "..." + e.substr(74) + "/a.htm"},
      // A file name too long for the button is cut too, never the word.
      {"a 200-character name", "Done : ", "/tmp/" + std::string(200, 'n') + ".htm", 7 * 40,
       "Done : /tmp/" + std::string(10, 'n') + "..." + std::string(11, 'n') + ".htm"},
      {"no room but for the word", "Create ", longPath, 7 * 5, "Create ..."},
  };
  for (const auto& c : cases) {
    const std::string caption = ElidedPathCaption(c.word, c.path, c.maxWidth, Width);
    EXPECT_EQ(caption, c.caption) << c.name;
    // The word and the dots stay even without room: "Create ..." takes 70 pixels where 35 are
    // allowed. The bound therefore never falls below the word with ".../birds.htm", 140 pixels for
    // "Create ".
    EXPECT_LE(Width(caption), std::max(c.maxWidth, Width(c.word + ".../birds.htm"))) << c.name;
  }
}

}  // namespace
}  // namespace glenvor
