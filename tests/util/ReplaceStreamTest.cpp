#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "util/ReplaceStream.h"
#include "util/TextUtil.h"

using namespace glenvor;

namespace {

struct Collect final : TextSink {
  std::string text;
  int ends = 0;
  void Put(std::string_view piece) override { text += piece; }
  void End() override { ++ends; }
};

// The text cut at `cuts` (sorted positions), streamed through.
std::string Streamed(const std::string& text, const std::vector<std::size_t>& cuts,
                     const std::string& pattern, const std::string& replacement) {
  Collect out;
  ReplaceStream stream(pattern, replacement, out);
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    stream.Put(std::string_view(text).substr(from, cut - from));
    from = cut;
  }
  stream.Put(std::string_view(text).substr(from));
  stream.End();
  EXPECT_EQ(out.ends, 1);
  return out.text;
}

// However a text is cut, the stream gives what ReplaceAll gives on the
// whole: matches that straddle a cut, overlapping candidates ("aaa" for
// "aa"), a replacement that holds the pattern, pieces shorter than the
// pattern and empty pieces.
TEST(ReplaceStream, AnyCutGivesWhatReplaceAllGives) {
  const struct {
    std::string pattern, replacement;
  } patterns[] = {
      {"@STYLE@", "<style text with @STYLE@ in it>"},
      {"aa", "X"},
      {"aba", ""},
      {"a", "aa"},
      {"@@", "@"},
  };
  std::mt19937 rng(2024);
  const char alphabet[] = "a@bSTYLE";
  for (const auto& p : patterns) {
    for (int round = 0; round < 300; ++round) {
      std::string text;
      const std::size_t length = rng() % 40;
      for (std::size_t i = 0; i < length; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
      if (round % 3 == 0) text.insert(rng() % (text.size() + 1), p.pattern);
      std::vector<std::size_t> cuts;
      for (std::size_t i = 0; i <= text.size(); ++i)
        if (rng() % 3 == 0) cuts.push_back(i);
      const std::string want = ReplaceAll(text, p.pattern, p.replacement);
      EXPECT_EQ(Streamed(text, cuts, p.pattern, p.replacement), want)
          << "pattern " << p.pattern << ", text " << text;
      // Every single byte on its own.
      std::vector<std::size_t> every;
      for (std::size_t i = 1; i < text.size(); ++i) every.push_back(i);
      EXPECT_EQ(Streamed(text, every, p.pattern, p.replacement), want) << text;
    }
  }
}

TEST(ReplaceStream, ChainedStreamsFillInTurn) {
  // The second fill sees what the first one made: "@DE" + "LAY@".
  Collect out;
  ReplaceStream delay("@DELAY@", "7", out);
  ReplaceStream style("@STYLE@", "LAY@", delay);
  style.Put("x@DE@ST");
  style.Put("YLE@y");
  style.End();
  EXPECT_EQ(out.text, "x7y");
}

}  // namespace
