#include "builder/SlidePass.h"
#include "builder/SlideScript.h"
#include "builder/SlideWriter.h"
#include "support/Deck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glenvor;

namespace {

const Lines& kBirds = test::kGardenTalk;

const Lines kBirdsPanes = {
    R"(var pane1 = "<h2>Robins</h2> Small and bold <ul><li>red breast <li>brown back </ul>They sing in winter<p> <br>Even in snow";)",
    R"(var pane2 = "<h2>What to feed</h2> <ol><li>seeds <li>fat balls </ol>never bread   as it swells <br>Say \"please\"";)",
    R"(var pane3 = "<h2>The end</h2> <ul><li>thanks</ul>";)",
};

// The slides of a text whose separator is its first line.
Lines PanesOf(Lines slideLines) {
  slideLines.insert(slideLines.begin(), "------");
  return BuildSlideScript(slideLines, nullptr).PaneLines;
}

}  // namespace

TEST(SlideScript, WorkedExample) {
  int calls = 0;
  const SlideScript s = BuildSlideScript(kBirds, [&] { ++calls; });
  EXPECT_EQ(s.HeadingLines, Lines(kBirds.begin(), kBirds.begin() + 2));
  EXPECT_EQ(s.Title, "Birds of the garden");
  EXPECT_FALSE(s.HeadingRanOut);
  EXPECT_EQ(s.PaneLines, kBirdsPanes);
  EXPECT_EQ(s.PaneCount, 3);
  // Once before each line of the slide part, empty lines included.
  EXPECT_EQ(calls, 17);
}

TEST(SlideScript, WhereTheHeadingEnds) {
  struct Case {
    const char* what;
    Lines source;
    Lines heading;
    bool ranOut;
    Lines panes;
  };
  const std::vector<Case> cases = {
      {"separator first",
       {"------", "A", "b", "c", "d"},
       {},
       false,
       {R"(var pane1 = "<h2>A</h2> b <br>c <br>d";)"}},
      {"thirteen hyphens separate",
       {"h", "-------------", "A", "b", "c"},
       {"h"},
       false,
       {R"(var pane1 = "<h2>A</h2> b <br>c";)"}},
      {"five hyphens and a blank-led line do not",
       {"-----", " ------", "h", "A", "b", "c", "d"},
       {"-----", " ------", "h", "A"},
       true,
       {R"(var pane1 = "<h2>b</h2> c <br>d";)"}},
      {"seven lines without a separator",
       {"1", "2", "3", "4", "5", "6", "7"},
       {"1", "2", "3", "4"},
       true,
       {R"(var pane1 = "<h2>5</h2> 6 <br>7";)"}},
      {"separator too late becomes a slide heading",
       {"1", "2", "3", "------", "5", "6"},
       {"1", "2", "3"},
       true,
       {R"(var pane1 = "<h2>------</h2> 5 <br>6";)"}},
      {"separator at the last place that leaves three lines",
       {"1", "2", "3", "4", "------", "A", "b", "c"},
       {"1", "2", "3", "4"},
       false,
       {R"(var pane1 = "<h2>A</h2> b <br>c";)"}},
      {"empty lines after the separator make no slide",
       {"------", "", "", "A", "", "", "", "B"},
       {},
       false,
       {R"(var pane1 = "<h2>A</h2>";)", R"(var pane2 = "<h2>B</h2>";)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SlideScript s = BuildSlideScript(c.source, nullptr);
    EXPECT_EQ(s.HeadingLines, c.heading);
    EXPECT_EQ(s.HeadingRanOut, c.ranOut);
    EXPECT_EQ(s.PaneLines, c.panes);
    EXPECT_EQ(s.PaneCount, static_cast<int>(c.panes.size()));
  }
}

TEST(SlideScript, Title) {
  struct Case {
    Lines heading;
    std::string title;
  };
  const std::vector<Case> cases = {
      {{"<H1>  Birds </H1>"}, "Birds "},
      {{"<H1>Birds</h1>"}, "Birds"},
      {{"<h1>Birds</H1>"}, "Birds"},
      {{"x <H1>\tBirds\t</H1> y"}, "Birds\t"},
      {{"<H1>First</H1>", "<H1>Second</H1>"}, "Second"},
      {{"<H1>First</H1>", "<H1>Open only"}, "First"},
      {{"<h1 class=x>Styled</h1>"}, "Slide \"one\""},
      {{"no title here"}, "Slide \"one\""},
      // An empty pair leaves the title empty, so the slide heading fills it.
      {{"<H1></H1>"}, "Slide \"one\""},
      {{"<H1>a</H1><H1>b</H1>"}, "a"},
  };
  for (const auto& c : cases) {
    Lines source = c.heading;
    for (const char* l : {"------", "Slide \"one\"", "x", "", "Two"}) source.push_back(l);
    EXPECT_EQ(BuildSlideScript(source, nullptr).Title, c.title) << c.heading.front();
  }
  EXPECT_EQ(BuildSlideScript(Lines{"------"}, nullptr).Title, "");
}

TEST(SlideScript, SlideLines) {
  struct Case {
    const char* what;
    Lines slides;
    Lines panes;
  };
  const std::vector<Case> cases = {
      {"heading only", {"Only"}, {R"(var pane1 = "<h2>Only</h2>";)"}},
      {"blank-only line continues",
       {"A", "x", "   ", "y"},
       {R"(var pane1 = "<h2>A</h2> x     <br>y";)"}},
      {"tab-led line is no continuation",
       {"A", "x", "\ty"},
       {"var pane1 = \"<h2>A</h2> x <br>\ty\";"}},
      {"bullets then numbers",
       {"S", "* a", "+ b"},
       {R"(var pane1 = "<h2>S</h2> <ul><li>a </ul><ol><li>b</ol>";)"}},
      {"numbers then bullets",
       {"S", "+ a", "* b"},
       {R"(var pane1 = "<h2>S</h2> <ol><li>a </ol><ul><li>b</ul>";)"}},
      {"open list closed at the slide's end, next slide starts closed",
       {"S", "+ a", "", "T", "x", "y"},
       {R"(var pane1 = "<h2>S</h2> <ol><li>a</ol>";)", R"(var pane2 = "<h2>T</h2> x <br>y";)"}},
      {"a line after a list closes it without a break",
       {"S", "* a", "x", "y"},
       {R"(var pane1 = "<h2>S</h2> <ul><li>a </ul>x <br>y";)"}},
      {"item text is trimmed",
       {"S", "*item", "*   item  ", "+\titem"},
       {R"(var pane1 = "<h2>S</h2> <ul><li>item <li>item </ul><ol><li>item</ol>";)"}},
      {"paragraph marks",
       {"S", "/", "/", "text/ ", "* item/ ", "* /"},
       {R"(var pane1 = "<h2>S</h2> <p> <br><p> <br>text/  <ul><li>item<p> <li><p></ul>";)"}},
      {"a bare mark makes an empty item",
       {"S", "*", "* "},
       {R"(var pane1 = "<h2>S</h2> <ul><li> <li></ul>";)"}},
      {"a line holding a closing list tag gets no break",
       {"S", "x", "a </ul> b", "c </ol>", "d"},
       {R"(var pane1 = "<h2>S</h2> x a </ul> b c </ol> <br>d";)"}},
      {"a heading holding </h2> counts as content",
       {"a</h2>b", "x"},
       {R"(var pane1 = "<h2>a</h2>b</h2> <br>x";)"}},
      {"markup passes unchanged",
       {"<b>S</b> & co", "<i>x</i> &amp; <"},
       {R"(var pane1 = "<h2><b>S</b> & co</h2> <i>x</i> &amp; <";)"}},
      {"the last slide ends the same with a final empty line",
       {"S", "* a", ""},
       {R"(var pane1 = "<h2>S</h2> <ul><li>a</ul>";)"}},
      // Neither may end the page's script element nor make the parser swallow it.
      {"a closing script tag in any letter case, heading and content",
       {"</script> and </SCRIPT >", "x </ScRiPt", "</scripts>"},
       {R"(var pane1 = "<h2><\/script> and <\/SCRIPT ></h2> x <\/ScRiPt <br><\/scripts>";)"}},
      {"a comment opener, also before a script tag",
       {"S", "<!-- <script> -->", "<!--"},
       {R"(var pane1 = "<h2>S</h2> <\!-- <script> --> <br><\!--";)"}},
      {"in list items and continuation lines",
       {"S", "* </script>", "+ <!--x", "  </script"},
       {R"(var pane1 = "<h2>S</h2> <ul><li><\/script> </ul><ol><li><\!--x </ol>  <\/script";)"}},
      {"right after another '<', and next to quotes and backslashes",
       {"<</script>", R"("</script>"\<!--\)"},
       {R"(var pane1 = "<h2><<\/script></h2> \"<\/script>\"\\<\!--\\";)"}},
      {"near misses stay as typed",
       {"S", "</scrip", "<!-", "<! --", "</ script", "< /script", "<script>", "</s", "<!", "<"},
       {R"(var pane1 = "<h2>S</h2> </scrip <br><!- <br><! -- <br></ script <br>< /script <br><script> <br></s <br><! <br><";)"}},
      {"a typed backslash before the slash is doubled, not taken for an escape",
       {"S", R"(<\/script> <\!--)"},
       {R"(var pane1 = "<h2>S</h2> <\\/script> <\\!--";)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PanesOf(c.slides), c.panes);
  }
}

TEST(SlideScript, QuotesAndBackslashesShowAsTyped) {
  const SlideScript s = BuildSlideScript(Lines{"------", R"(Say "hi" \o/)", R"(C:\users\me)",
                                               R"(ends in \)", R"(* \"both\")", R"(  "cont")"},
                                         nullptr);
  ASSERT_EQ(s.PaneLines.size(), 1u);
  EXPECT_EQ(
      s.PaneLines[0],
      R"(var pane1 = "<h2>Say \"hi\" \\o/</h2> C:\\users\\me <br>ends in \\ <ul><li>\\\"both\\\" </ul>  \"cont\"";)");
  // The title is page text, not script: nothing is escaped.
  EXPECT_EQ(s.Title, R"(Say "hi" \o/)");
}

// The conversion's rules alone: what each slide line is, told without any
// text of the page.
TEST(SlidePass, TellsWhatEachLineIs) {
  struct Recorder final : SlideEvents {
    std::vector<std::string> said;
    static std::string Kind(ListKind k) {
      return k == ListKind::Bullets ? "ul" : k == ListKind::Numbers ? "ol" : "-";
    }
    void Slide(int number, std::string_view heading) override {
      said.push_back("slide " + std::to_string(number) + " " + std::string(heading));
    }
    void Line(const SlideLine& l) override {
      said.push_back(std::string(l.Break ? "br " : "") + "close " + Kind(l.Closes) + " open " +
                     Kind(l.Opens) + (l.Item ? " item" : "") + " [" + std::string(l.Body) + "]" +
                     (l.Paragraph ? " p" : ""));
    }
    void EndSlide(ListKind open) override { said.push_back("end " + Kind(open)); }
  } events;
  SlideScript script;
  SlidePass pass(script, events);
  for (const char* line : {"S", "a", "b/", "* c ", "*", "+ d", "e", "", "", "T</h2>", " f", "g"})
    pass.Line(line);
  pass.Close();
  EXPECT_EQ(events.said, (std::vector<std::string>{
                             "slide 1 S",
                             "close - open - [a]",
                             "br close - open - [b] p",
                             "close - open ul item [c]",
                             "close - open - item []",
                             "close ul open ol item [d]",
                             "close ol open - [e]",
                             "end -",
                             "slide 2 T</h2>",
                             "close - open - [ f]",
                             "br close - open - [g]",
                             "end -",
                         }));
  EXPECT_EQ(script.PaneCount, 2);
  EXPECT_EQ(script.Title, "S");
}

// The writer alone: what it is told, as the slide's script line, handed on
// in pieces that make the one line.
TEST(ScriptWriter, WritesWhatItIsTold) {
  struct Panes final : TextSink {
    std::vector<std::string> lines{""};
    void Put(std::string_view piece) override { lines.back() += piece; }
    void End() override { lines.emplace_back(); }
  } panes;
  ScriptWriter writer(panes);
  writer.Slide(3, "Say \"hi\"");
  writer.Line({.Body = "plain"});
  writer.Line({.Break = true, .Body = "</script>", .Paragraph = true});
  writer.Line({.Opens = ListKind::Numbers, .Item = true, .Body = "one"});
  writer.Line({.Closes = ListKind::Numbers, .Opens = ListKind::Bullets, .Item = true, .Body = ""});
  writer.EndSlide(ListKind::Bullets);
  EXPECT_EQ(panes.lines,
            (std::vector<std::string>{R"(var pane3 = "<h2>Say \"hi\"</h2> plain <br><\/script><p> )"
                                      R"(<ol><li>one </ol><ul><li></ul>";)",
                                      ""}));
}

// Long slide text is escaped a slice at a time: an escape that falls on
// the cut between two slices, or a "</script" that begins in one and ends
// in the next, comes out as it does anywhere else.
TEST(ScriptEscaped, LongTextEscapedWhereverItIsCut) {
  const struct {
    std::string typed;
    std::string written;
  } marks[] = {{"\"", "\\\""},
               {"\\", "\\\\"},
               {"</script>", "<\\/script>"},
               {"<!--", "<\\!--"},
               {"</h2>", "</h2>"}};
  constexpr std::size_t kCut = 64 * 1024;
  for (const auto& m : marks) {
    for (std::size_t at = kCut - 9; at <= kCut + 1; ++at) {
      SCOPED_TRACE(m.typed + " at " + std::to_string(at));
      const std::string head(at, 'a');
      const std::string tail(kCut, 'b');
      const std::string written = head + m.written + tail;
      ASSERT_EQ(ScriptEscaped(head + m.typed + tail), written);
      const Lines panes = PanesOf({"S", head + m.typed + tail});
      ASSERT_EQ(panes.size(), 1u);
      ASSERT_EQ(panes[0], "var pane1 = \"<h2>S</h2> " + written + "\";");
    }
  }
}

// Every escape wherever it falls among sixteen-byte blocks, in text full of
// other tags: the wide scan must neither miss nor invent one.
TEST(ScriptEscaped, EveryEscapeAtEveryPlace) {
  struct Case {
    std::string typed, written;
  };
  const Case cases[] = {
      {"</script>", R"(<\/script>)"},
      {"</SCRIPT", R"(<\/SCRIPT)"},
      {"<!--", R"(<\!--)"},
      {"\"", R"(\")"},
      {"\\", R"(\\)"},
      {"</scrip", "</scrip"},
      {"<!-", "<!-"},
      {"</b><!x", "</b><!x"},
  };
  const std::string filler = "<b>a</b> <s>c</s> <!-d> ";
  const auto cut = [&](std::size_t n) {
    std::string text;
    while (text.size() < n) text += filler;
    return text.substr(0, n);
  };
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 40; ++before) {
      for (std::size_t after = 0; after <= 20; ++after) {
        const std::string head = cut(before);
        const std::string tail = cut(after);
        ASSERT_EQ(ScriptEscaped(head + c.typed + tail), head + c.written + tail)
            << c.typed << " after " << before << ", before " << after;
      }
    }
  }
  EXPECT_EQ(ScriptEscaped(""), "");
}

TEST(SlideScript, BytesPassThrough) {
  const std::string odd("caf\xE9 \xC3\xA9 \x80\xFF nul\0!", 16);
  const SlideScript s =
      BuildSlideScript(Lines{"<H1>" + odd + "</H1>", "------", odd, odd, "* " + odd}, nullptr);
  EXPECT_EQ(s.Title, odd);
  EXPECT_EQ(s.PaneLines.at(0),
            "var pane1 = \"<h2>" + odd + "</h2> " + odd + " <ul><li>" + odd + "</ul>\";");
}

// In a double-byte charset the escaping goes by the characters the browser
// reads: a backslash that is a character's second byte is left alone, and
// a lead byte the browser shows as U+FFFD on its own is written "\uFFFD"
// where a backslash would follow it. The title (ScriptEscaped) also has a
// lead byte left open at its end written so.
TEST(ScriptEscaped, ByTheCharactersOfADoubleByteCharset) {
  const TextCharset sjis = TextCharset::ShiftJis;
  const TextCharset big5 = TextCharset::Big5;
  const TextCharset gb = TextCharset::Gb18030;
  struct Case {
    TextCharset charset;
    std::string typed, title, slide;  // as the title, as slide text
  };
  const Case cases[] = {
      {sjis, "\x95\\", "\x95\\", "\x95\\"},                  // 表 ends the text
      {sjis, "\x95\\\"", "\x95\\\\\"", "\x95\\\\\""},        // 表 before a quote
      {sjis, "\x95\\\\n", "\x95\\\\\\n", "\x95\\\\\\n"},     // 表, then a backslash typed
      {sjis, "\x95\"", "\\uFFFD\\\"", "\\uFFFD\\\""},        // a lead alone before a quote
      {sjis, "\x95\\\\", "\x95\\\\\\", "\x95\\\\\\"},        // 表 and a backslash
      {sjis, "\x82\"", "\x82\\\"", "\x82\\\""},              // 0x82 makes nothing with '\'
      {sjis, "\x82\\", "\x82\\\\", "\x82\\\\"},              // so its backslash is one
      {sjis, "\x95\x95\\", "\x95\x95\\\\", "\x95\x95\\\\"},  // a pair, then a backslash
      {sjis, "\xA1\"", "\xA1\\\"", "\xA1\\\""},              // a one-byte katakana
      {sjis, "a\x95", "a\\uFFFD", "a\x95"},                  // a lead left open at the end
      {sjis, "\x95</script>", "\x95<\\/script>", "\x95<\\/script>"},
      {sjis, "\x95@TITLE@", "\x95@\\x54ITLE@", "\x95@\\x54ITLE@"},  // no placeholder there
      {sjis, "\x82@TITLE@", "\\uFFFD@TITLE@", "\\uFFFD@TITLE@"},    // 0x82 alone before it
      {sjis, "\x95@TIT", "\x95@TIT", "\x95@TIT"},
      {big5, "\xB3\\\"", "\xB3\\\\\"", "\xB3\\\\\""},  // 許 before a quote
      {big5, "\xB3\"", "\\uFFFD\\\"", "\\uFFFD\\\""},
      {big5, "\x81\\", "\x81\\\\", "\x81\\\\"},  // 0x81 makes nothing with '\'
      {gb, "\x81\\\"", "\x81\\\\\"", "\x81\\\\\""},
      {gb, "\x81\x30\x81\x30\\", "\x81\x30\x81\x30\\\\", "\x81\x30\x81\x30\\\\"},  // four bytes
      {gb, "\x81\x30\\", "\x81\x30\\\\", "\x81\x30\\\\"},          // a lead and a digit alone
      {gb, "\x81\x30\x81\\", "\x81\x30\x81\\", "\x81\x30\x81\\"},  // the third byte pairs
      {gb, "\x81\x30\x81\"", "\x81\x30\\uFFFD\\\"", "\x81\x30\\uFFFD\\\""},
      {TextCharset::ByteWise, "\x95\\\"", "\x95\\\\\\\"", "\x95\\\\\\\""},  // as ever
  };
  struct Panes final : TextSink {
    std::string line;
    void Put(std::string_view piece) override { line += piece; }
    void End() override {}
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScriptEscaped(c.typed, c.charset), c.title) << c.typed;
    EXPECT_EQ(NeedsScriptEscape(c.typed, c.charset), c.title != c.typed) << c.typed;
    Panes panes;
    ScriptWriter writer(panes, c.charset);
    writer.Slide(1, c.typed);
    writer.Line({.Body = c.typed});
    writer.EndSlide(ListKind::None);
    EXPECT_EQ(panes.line, "var pane1 = \"<h2>" + c.slide + "</h2> " + c.slide + "\";") << c.typed;
  }
}

// A character cut by the slices of a long text is read whole.
TEST(ScriptEscaped, DoubleByteCharacterOnTheCut) {
  constexpr std::size_t kCut = 64 * 1024;
  const struct {
    TextCharset charset;
    std::string typed, written;
  } marks[] = {{TextCharset::ShiftJis, "\x95\\\"", "\x95\\\\\""},
               {TextCharset::ShiftJis, "\x95\"", "\\uFFFD\\\""},
               {TextCharset::Gb18030, "\x81\x30\x81\x30\\", "\x81\x30\x81\x30\\\\"}};
  for (const auto& m : marks) {
    for (std::size_t at = kCut - 4; at <= kCut + 1; ++at) {
      SCOPED_TRACE(m.typed + " at " + std::to_string(at));
      const std::string head(at, 'a');
      const std::string tail(100, 'b');
      ASSERT_EQ(ScriptEscaped(head + m.typed + tail, m.charset), head + m.written + tail);
    }
  }
}

// For a page whose charset is not known, the writer notes text that a
// double-byte charset could read otherwise than it was escaped.
TEST(ScriptWriter, NotesTextADoubleByteCharsetCouldMisread) {
  struct Case {
    std::string text;
    bool misread;
  };
  const Case cases[] = {{"plain \"ASCII\" \\", false},
                        {"caf\xE9 ok", false},
                        {"\x95\\", true},
                        {"\x95\"", true},
                        {"esc \x1B$B", true},
                        {"esc \x1B(B \x1B", false},
                        {"\xE9 \"", false}};
  struct Panes final : TextSink {
    void Put(std::string_view) override {}
    void End() override {}
  } panes;
  for (const auto& c : cases) {
    ScriptWriter watching(panes, TextCharset::ByteWise, true);
    watching.Slide(1, "S");
    watching.Line({.Body = c.text});
    EXPECT_EQ(watching.Misread(), c.misread) << c.text;
    EXPECT_EQ(DoubleByteWouldMisread(c.text), c.misread) << c.text;
    ScriptWriter sure(panes);
    sure.Slide(1, c.text);
    EXPECT_FALSE(sure.Misread());
  }
}

// Each mark at every place of a longer text, across the blocks a scan may
// take at a time, with a byte above 0x7F right before it or not.
TEST(ScriptWriter, FindsAMisreadAnywhereInALongText) {
  struct Mark {
    std::string before, typed;
    bool misread;
  };
  const Mark marks[] = {{"\x95", "\"", true}, {"\x95", "\\", true}, {"a", "\"", false},
                        {"a", "\\", false},   {"\x1B", "$", true},  {"\x1B", "(", false},
                        {"\x95", "<", false}};
  for (const Mark& m : marks) {
    for (std::size_t at = 0; at < 40; ++at) {
      SCOPED_TRACE(m.before + m.typed + " at " + std::to_string(at));
      const std::string text =
          std::string(at, 'a') + m.before + m.typed + std::string(40 - at, 'b');
      ASSERT_EQ(DoubleByteWouldMisread(text), m.misread);
      // At the very end, the mark's second byte cut off.
      ASSERT_FALSE(DoubleByteWouldMisread(std::string(at, 'a') + m.before));
    }
  }
}

// The writer notes a mark wherever it stands in a line it escapes: within
// and across the blocks its scan takes, at the cut between two slices of a
// long line (the byte above 0x7F in one slice, the quote in the next), and
// in a short tail after the last cut.
TEST(ScriptWriter, NotesAMisreadAnywhereInALongLine) {
  constexpr std::size_t kCut = 64 * 1024;
  struct Mark {
    std::string before, typed;
    bool misread;
  };
  const Mark marks[] = {{"\x95", "\"", true}, {"\x95", "\\", true}, {"a", "\"", false},
                        {"\x1B", "$", true},  {"\x1B", "(", false}, {"\x95", "<", false}};
  struct Panes final : TextSink {
    void Put(std::string_view) override {}
    void End() override {}
  } panes;
  std::vector<std::size_t> places;
  for (std::size_t at = 0; at < 40; ++at) places.push_back(at);
  for (std::size_t at = kCut - 20; at < kCut + 20; ++at) places.push_back(at);
  for (const Mark& m : marks) {
    for (const std::size_t at : places) {
      for (const std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{40}}) {
        SCOPED_TRACE(m.before + m.typed + " at " + std::to_string(at) + ", then " +
                     std::to_string(after));
        const std::string text =
            std::string(at, 'a') + m.before + m.typed + std::string(after, 'b');
        ScriptWriter watching(panes, TextCharset::ByteWise, true);
        watching.Slide(1, "S");
        watching.Line({.Body = text});
        ASSERT_EQ(watching.Misread(), m.misread);
      }
    }
  }
}
