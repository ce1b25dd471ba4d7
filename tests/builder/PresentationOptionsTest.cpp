/*
 * Checks how the options of one presentation are kept in a key-value store, under keys made of the
 * source's base name and a fixed ending such as "TabClr". The cases derive page path and base name
 * from a source path, read options with fallbacks, write them, and read them back. The in-memory
 * store keeps its two directions apart: reads look in one map and writes go to a separate list, so
 * a test that wants to read back what was written must copy it across first.
 */
#include "builder/PresentationOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "util/TextUtil.h"

using namespace glenvor;

namespace {

// A store that reads stored texts as the settings file does and records
// what is written, in order.
struct MapStore : KeyValueStore {
  std::map<std::string, std::string> values;
  std::vector<std::string> writes;
  bool ReadBool(const std::string& key) override { return values[key] == "TRUE"; }
  // Absent, unreadable and stored zero all give the fallback, so black (0) cannot be told from
  // nothing stored. A negative number is returned as it is; keeping the colour for "-5" is
  // therefore up to ReadFileOptions.
  std::int32_t ReadIntegerDef(const std::string& key, std::int32_t fallback) override {
    const std::int32_t v = StrToIntDef(values[key], 0);
    return v == 0 ? fallback : v;
  }
  void WriteBool(const std::string& key, bool value) override {
    writes.push_back(key + "=" + (value ? "TRUE" : "FALSE"));
  }
  void WriteInteger(const std::string& key, std::int32_t value) override {
    writes.push_back(key + "=" + std::to_string(value));
  }
};

// The page path swaps only the last extension, while the base name ends at the first dot of the
// file name: "my.talk.txt" gives "my.talk.htm" but "my". A dot in a folder name does not count,
// and a leading dot leaves the base name empty.
TEST(FileOptions, PageAndBaseNameOfASource) {
  const struct {
    std::string source, page, base;
  } cases[] = {
      {"/talks/birds.txt", "/talks/birds.htm", "birds"},
      {"/talks/my.talk.txt", "/talks/my.talk.htm", "my"},
      {"/a.b/notes", "/a.b/notes.htm", "notes"},
      {"rel/x.TXT", "rel/x.htm", "x"},
      {"/a/.hidden.txt", "/a/.hidden.htm", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PagePath(c.source), c.page) << c.source;
    EXPECT_EQ(BaseNameOf(c.source), c.base) << c.source;
  }
}

TEST(FileOptions, ReadByTheWindowsRules) {
  PresentationOptions shown;
  shown.ShowAll = true;  // toggles never carry over
  shown.Auto = true;
  shown.TabColor = 0x00112233;
  shown.SlideColor = 0x00445566;
  // Colours hold red in the lowest byte: 255 is pure red and 65280 (0xFF00) pure green.
  const struct {
    const char* what;
    std::map<std::string, std::string> stored;
    bool showAll, autoOn;
    Color tab, slide;
  } cases[] = {
      {"nothing stored", {}, false, false, 0x00112233, 0x00445566},
      {"all stored",
       {{"myShowAll", "TRUE"}, {"myAuto", "TRUE"}, {"myTabClr", "255"}, {"mySlideClr", "65280"}},
       true,
       true,
       0x000000FF,
       0x0000FF00},
      {"only TRUE is on",
       {{"myShowAll", "true"}, {"myAuto", "1"}},
       false,
       false,
       0x00112233,
       0x00445566},
      {"black and negatives keep the colour",
       {{"myTabClr", "0"}, {"mySlideClr", "-5"}},
       false,
       false,
       0x00112233,
       0x00445566},
      {"another base name",
       {{"otherShowAll", "TRUE"}, {"otherTabClr", "255"}},
       false,
       false,
       0x00112233,
       0x00445566},
  };
  for (const auto& c : cases) {
    MapStore store;
    store.values = c.stored;
    const PresentationOptions o = ReadFileOptions(store, "my", shown);
    EXPECT_EQ(o.ShowAll, c.showAll) << c.what;
    EXPECT_EQ(o.Auto, c.autoOn) << c.what;
    EXPECT_EQ(o.TabColor, c.tab) << c.what;
    EXPECT_EQ(o.SlideColor, c.slide) << c.what;
  }
  // Without options shown, the colours not stored are the defaults.
  MapStore empty;
  const PresentationOptions o = ReadFileOptions(empty, "my");
  EXPECT_EQ(o.TabColor, DefaultTabColor);
  EXPECT_EQ(o.SlideColor, DefaultSlideColor);
  EXPECT_EQ(ColorToHtml(DefaultTabColor), "DFDFDF");
  EXPECT_EQ(ColorToHtml(DefaultSlideColor), "FFFFBF");
}

TEST(FileOptions, WrittenInOrderAndReadBack) {
  MapStore store;
  PresentationOptions o;
  o.Auto = true;
  o.TabColor = 0x00ABCDEF;
  EXPECT_TRUE(WriteFileOptions(store, "birds", o));
  // 11259375 is 0xABCDEF, and 12582911 is 0xBFFFFF, the default slide colour that reads FFFFBF in
  // HTML order.
  EXPECT_EQ(store.writes,
            (std::vector<std::string>{"birdsShowAll=FALSE", "birdsAuto=TRUE",
                                      "birdsTabClr=11259375", "birdsSlideClr=12582911"}));
  for (const auto& w : store.writes)
    store.values[w.substr(0, w.find('='))] = w.substr(w.find('=') + 1);
  // No shown options are passed, so the tab colour can only come from the store.
  const PresentationOptions back = ReadFileOptions(store, "birds");
  EXPECT_EQ(back.ShowAll, o.ShowAll);
  EXPECT_EQ(back.Auto, o.Auto);
  EXPECT_EQ(back.TabColor, o.TabColor);
  EXPECT_EQ(back.SlideColor, o.SlideColor);
}

// Keys begin with the base name, so in a file of key=value lines a break inside it would start an
// entry of its own, here "Directory=evil". The write is refused whole, before the first key.
TEST(FileOptions, ABaseNameWithALineBreakIsNotStored) {
  for (const std::string base : {"x\nDirectory=evil\ntalk", "a\rb", "\n"}) {
    MapStore store;
    EXPECT_FALSE(WriteFileOptions(store, base, PresentationOptions{}));
    EXPECT_TRUE(store.writes.empty());
  }
}

}  // namespace
