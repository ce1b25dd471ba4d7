/*
 * Checks the arithmetic of dialog layout and painting against a fake font and screen, so that each
 * expected number can be worked out by hand. LayoutDialog turns a kind, a message with '|' between
 * its lines, two button captions and a help number into positions, sizes and a message already
 * broken to the screen width. PlanPaint then takes a message and a height limit and says which
 * lines are drawn and where. The tests share one constant metrics object and keep no other state,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DialogLayout.h"
#include "util/TextUtil.h"

using namespace glenvor;

namespace {

// Every character 8 pixels wide, every line 18 high, on a screen 768 high
// at 96 pixels per inch: MaxTextHeight 624, narrowest text column 192.
class FakeMetrics : public DialogMetrics {
 public:
  // Width goes by bytes, not characters, so a two-byte UTF-8 letter measures 16 pixels. The
  // expected break positions below depend on that.
  int TextWidth(const std::string& text) const override {
    return 8 * static_cast<int>(text.size());
  }
  int TextHeight(const std::string&) const override { return 18; }
  int ScreenWidth() const override { return 1024; }
  int ScreenHeight() const override { return 768; }
  int PixelsPerInch() const override { return 96; }
};

const FakeMetrics kMetrics;
// Must equal what FakeMetrics::TextHeight returns, since the expected heights are written as
// multiples of it.
constexpr int L = 18;

// The separator goes between lines and not after the last, so the message has exactly count lines.
// A count of 0 gives an empty message.
std::string NumberedLines(int count) {
  std::string message;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) message += "|";
    message += "line " + std::to_string(i);
  }
  return message;
}

TEST(DialogLayout, OneLineInformation) {
  const DialogLayout d = LayoutDialog(dkInformation, "Saved", "Continue", "", 0, kMetrics);
  EXPECT_EQ(d.Caption, "Information");
  EXPECT_EQ(d.MaxTextHeight, 624);
  EXPECT_EQ(d.TextHeight, L);
  // "Saved" is 40 pixels wide, so the narrowest column decides: 192 plus 20 on each side.
  EXPECT_EQ(d.ClientWidth, 232);
  // The 70 below the text are a gap of 20, the button's 30 and 20 under it.
  EXPECT_EQ(d.ClientHeight, L + 70);
  EXPECT_TRUE(d.Bu1.Visible);
  EXPECT_EQ(d.Bu1.Caption, "Continue");  // no second caption: no accelerator
  EXPECT_EQ(d.Bu1.Top, L + 20);
  EXPECT_EQ(d.Bu1.Height, 30);
  EXPECT_EQ(d.Bu1.Width, 8 * 8 + 20);
  EXPECT_EQ(d.Bu1.Left, (232 - 84) / 2);
  EXPECT_FALSE(d.Bu2.Visible);
  EXPECT_FALSE(d.BuHelp.Visible);
  EXPECT_FALSE(d.Eb.Visible);
}

TEST(DialogLayout, TextBlockCountsEveryLineBetweenSeparators) {
  const std::pair<std::string, int> cases[] = {
      {"one||three", 3 * L},  // the middle line is empty but one line high
      {"one|", L},            // a separator at the end adds no line
      {"|", L},
      {"", 0},
  };
  // A '|' ends a line, and what follows the last one counts only if it is not empty. So "|" is one
  // line of 18 and a client height of 88, while "" has no line and leaves the bare 70.
  for (const auto& [message, height] : cases) {
    const DialogLayout d = LayoutDialog(dkAlert, message, "OK", "", 0, kMetrics);
    EXPECT_EQ(d.TextHeight, height) << message;
    EXPECT_EQ(d.ClientHeight, height + 70) << message;
  }
}

TEST(DialogLayout, TwoButtonChoiceWithHelpStacksUnderTheText) {
  const DialogLayout d = LayoutDialog(dkChoice, "Overwrite?|It exists", "Yes", "No", 0, kMetrics);
  EXPECT_EQ(d.Caption, "Choice");
  // Each further visible button adds 40, its height of 30 and a gap of 10: 70 for the first, 110
  // for two, 150 once Help shows.
  EXPECT_EQ(d.ClientHeight, 2 * L + 110);
  EXPECT_EQ(d.Bu1.Top, 2 * L + 20);
  EXPECT_EQ(d.Bu2.Top, d.Bu1.Top + 40);
  EXPECT_EQ(d.Bu2.Caption, "&No");
  EXPECT_EQ(d.Bu2.Width, 3 * 8 + 20);  // measured with its '&'
  EXPECT_FALSE(d.BuHelp.Visible);

  // A help number other than 0 is what brings up the Help button; the call is otherwise the same
  // as the one above.
  const DialogLayout h = LayoutDialog(dkChoice, "Overwrite?|It exists", "Yes", "No", 7, kMetrics);
  EXPECT_TRUE(h.BuHelp.Visible);
  EXPECT_EQ(h.BuHelp.Caption, "Help");
  EXPECT_EQ(h.BuHelp.Top, h.Bu2.Top + 40);
  EXPECT_EQ(h.BuHelp.Width, 4 * 8 + 20);
  EXPECT_EQ(h.BuHelp.Left, (h.ClientWidth - h.BuHelp.Width) / 2);
  EXPECT_EQ(h.ClientHeight, d.ClientHeight + 40);
}

TEST(DialogLayout, AcceleratorsOnlyWhenTheCaptionsBeginDifferently) {
  struct Case {
    std::string first, second, bu1, bu2;
  };
  const Case cases[] = {
      {"Yes", "No", "&Yes", "&No"},
      {"Save", "Skip", "Save", "Skip"},
      {"yes", "Yes", "&yes", "&Yes"},  // case counts
      {"OK", "", "OK", ""},
  };
  for (const auto& c : cases) {
    const DialogLayout d = LayoutDialog(dkChoice, "?", c.first, c.second, 0, kMetrics);
    EXPECT_EQ(d.Bu1.Caption, c.bu1) << c.first << "/" << c.second;
    EXPECT_EQ(d.Bu2.Caption, c.bu2) << c.first << "/" << c.second;
    // An empty second caption hides the second button, even for a choice.
    EXPECT_EQ(d.Bu2.Visible, !c.second.empty());
  }
}

TEST(DialogLayout, InputTakesItsCaptionFromTheFirstLine) {
  // For an input dialog the first line becomes the window caption and leaves the message, so it
  // takes no text height. With both captions empty no button is laid out.
  const DialogLayout d =
      LayoutDialog(dkInput, "Delay|Delay in seconds between slides", "", "", 0, kMetrics);
  EXPECT_EQ(d.Caption, "Delay");
  EXPECT_EQ(d.Message, "Delay in seconds between slides");
  EXPECT_EQ(d.ClientWidth, 342);  // the edit box is the widest part
  EXPECT_TRUE(d.Eb.Visible);
  EXPECT_EQ(d.Eb.Top, L + 20);
  EXPECT_EQ(d.Eb.Left, 20);
  EXPECT_EQ(d.Eb.Width, 302);
  EXPECT_EQ(d.Eb.Height, 26);
  // With no button the box is the last part: a gap of 20, its 26 and 20 below make the 66.
  EXPECT_EQ(d.ClientHeight, L + 66);
  EXPECT_FALSE(d.Bu1.Visible);
  EXPECT_FALSE(d.Bu2.Visible);

  // A caption alone: no prompt lines at all.
  const DialogLayout bare = LayoutDialog(dkInput, "Name", "", "", 0, kMetrics);
  EXPECT_EQ(bare.Caption, "Name");
  EXPECT_EQ(bare.TextHeight, 0);
  EXPECT_EQ(bare.ClientHeight, 66);
}

TEST(DialogLayout, InputWithButtonsSizesTheFirstButtonByItsOwnCaption) {
  const DialogLayout d = LayoutDialog(dkInput, "Name|Your name", "Accept", "", 0, kMetrics);
  // The button goes below the edit box, so its top is 18 + 20 + 26 + 20 = 84 and the client height
  // 134.
  EXPECT_EQ(d.Bu1.Top, d.Eb.Top + 26 + 20);
  EXPECT_EQ(d.Bu1.Caption, "Accept");
  EXPECT_EQ(d.Bu1.Width, 6 * 8 + 20);
  EXPECT_EQ(d.ClientHeight, d.Bu1.Top + 30 + 10 + 10);
}

TEST(DialogLayout, WidthFollowsTheWidestLineOrCaption) {
  const std::string wide(40, 'w');  // 320 pixels
  EXPECT_EQ(
      LayoutDialog(dkInformation, "a|" + wide + "|b", "Continue", "", 0, kMetrics).ClientWidth,
      360);
  // The column is measured from the caption without its accelerator: 40 characters give 320 + 40 =
  // 360, where counting the '&' would give 368. The button itself, 41 * 8 + 20 = 348 wide, still
  // fits.
  EXPECT_EQ(LayoutDialog(dkChoice, "a", "Yes", wide, 0, kMetrics).ClientWidth, 360);
}

TEST(DialogLayout, FortyLinesOnA768PixelScreenAreCutAfterLine35) {
  const std::string message = NumberedLines(40);
  const DialogLayout d = LayoutDialog(dkInformation, message, "Continue", "", 0, kMetrics);
  EXPECT_EQ(d.MaxTextHeight, 624);
  EXPECT_EQ(d.TextHeight, 630);
  EXPECT_EQ(d.ClientHeight, 700);
  EXPECT_EQ(d.Bu1.Top, 650);

  // Painting has to stop at the same line as the layout did, or text would run into the button.
  const PaintPlan plan = PlanPaint(message, d.MaxTextHeight, kMetrics);
  ASSERT_EQ(plan.Lines.size(), 35u);
  EXPECT_EQ(plan.Lines.front().Text, "line 1");
  EXPECT_EQ(plan.Lines.front().X, 10);
  EXPECT_EQ(plan.Lines.front().Y, 5);
  EXPECT_EQ(plan.Lines.back().Text, "line 35");
  EXPECT_EQ(plan.Lines.back().Y, 5 + 34 * L);
  ASSERT_TRUE(plan.TooLong);
  EXPECT_EQ(plan.TooLongMark.Text, "MESSAGE TOO LONG");
  EXPECT_EQ(plan.TooLongMark.X, 10 + 7 * 8);  // right after "line 35"
  EXPECT_EQ(plan.TooLongMark.Y, 5 + 34 * L);  // on its row
}

TEST(DialogLayout, PaintSkipsEmptyLinesAndMarksACutOnOne) {
  const PaintPlan plan = PlanPaint("a||b|", 624, kMetrics);
  // The empty line is not in the plan but still takes its row, so "b" stands on the third row, at
  // 5 + 36 = 41.
  ASSERT_EQ(plan.Lines.size(), 2u);
  EXPECT_EQ(plan.Lines[0].Y, 5);
  EXPECT_EQ(plan.Lines[1].Y, 5 + 2 * L);
  EXPECT_FALSE(plan.TooLong);

  // The crossing line is empty: the mark stands at the left margin.
  const PaintPlan cut = PlanPaint("|x", 20, kMetrics);
  // The top margin counts towards the limit: the first row ends at 5 + 18 = 23, past 20, though
  // its height alone would fit.
  EXPECT_TRUE(cut.Lines.empty());
  ASSERT_TRUE(cut.TooLong);
  EXPECT_EQ(cut.TooLongMark.X, 10);
  EXPECT_EQ(cut.TooLongMark.Y, 5);
}

// A file name's '|' is part of the name, not a line break.
TEST(DialogLayout, ABarInAFileNameKeepsTheNameWhole) {
  const std::string message = "Cannot create file " + NameInMessage("a|b.htm") + "|second";
  // The plan is made from d.Message, so the name has to come through the layout's own line
  // breaking as well. The raw '|' before "second" still breaks the line.
  const DialogLayout d = LayoutDialog(dkAlert, message, "OK", "", 0, kMetrics);
  const PaintPlan plan = PlanPaint(d.Message, d.MaxTextHeight, kMetrics);
  ASSERT_EQ(plan.Lines.size(), 2u);
  EXPECT_EQ(plan.Lines[0].Text, "Cannot create file a|b.htm");
  EXPECT_EQ(plan.Lines[1].Text, "second");
  const DialogLayout input =
      LayoutDialog(dkInput, NameInMessage("x|y") + "|prompt", "", "", 0, kMetrics);
  // The caption is split off at the first real separator, and the name's own bar is back in it.
  EXPECT_EQ(input.Caption, "x|y");
}

// 1024 - 144 = 880 pixels, 110 characters of the fake font.
TEST(DialogLayout, ALineTooWideForTheScreenBreaksIntoLinesThatFit) {
  EXPECT_EQ(MaxTextWidthOf(kMetrics), 880);
  const std::string folders = "/home/a-rather-long-user-name/talks/" + std::string(60, 'f') + "/" +
                              std::string(40, 'g') + "/glenvor.conf";
  const std::string plain(250, 'x');
  std::string e;
  // The leading 'a' in the last case shifts these pairs, so the 110-byte limit falls in the middle
  // of one. The piece must end a byte earlier, at 109.
  for (int i = 0; i < 100; ++i) e += "\xC3\xA9";  // two bytes each
  const struct {
    const char* name;
    std::string line;
    std::vector<std::string> pieces;
  } cases[] = {
      {"fits", std::string(110, 'x'), {std::string(110, 'x')}},
      {"path breaks after its folders",
       folders,
       {"/home/a-rather-long-user-name/talks/" + std::string(60, 'f') + "/",
        std::string(40, 'g') + "/glenvor.conf"}},
      {"no place to break",
       plain,
       {plain.substr(0, 110), plain.substr(110, 110), plain.substr(220)}},
      {"words",
       std::string(100, 'w') + " and more words",
       {std::string(100, 'w') + " and more ", "words"}},
      {"never inside a character", "a" + e, {"a" + e.substr(0, 108), e.substr(108)}},
  };
  // The folder path has its last '/' within reach at 97 characters, so it breaks there although
  // 110 would fit. The separator or blank stays at the end of its piece, which is why joining the
  // pieces gives back the line.
  for (const auto& c : cases) {
    const std::vector<std::string> pieces = BreakToWidth(c.line, 880, kMetrics);
    EXPECT_EQ(pieces, c.pieces) << c.name;
    std::string joined;
    for (const std::string& p : pieces) {
      EXPECT_LE(kMetrics.TextWidth(p), 880) << c.name;
      joined += p;
    }
    EXPECT_EQ(joined, c.line) << c.name;
  }
}

TEST(DialogLayout, TheSettingsWarningWithALongPathFitsTheScreen) {
  const std::string path = "/srv/" + std::string(100, 'p') + "/glenvor.conf";
  const std::string message = "Warning|The configuration file \"" + path + "\" cannot be found";
  const DialogLayout d = LayoutDialog(dkInformation, message, "Continue", "", 0, kMetrics);
  // "Warning" stays in the text because this is not an input dialog. The second line breaks after
  // "/srv/", as the 101 characters up to the next '/' no longer fit behind it.
  EXPECT_EQ(d.Message, "Warning|The configuration file \"/srv/|" + std::string(100, 'p') +
                           "/|glenvor.conf\" cannot be found");
  EXPECT_EQ(d.TextHeight, 4 * L);
  // The widest piece sets the width: 100 letters and their '/' make 808, plus the margins 848.
  EXPECT_EQ(d.ClientWidth, 101 * 8 + 40);
  EXPECT_EQ(d.ClientHeight, 4 * L + 70);
}

TEST(DialogLayout, KindsLookAsTheirTableSays) {
  EXPECT_EQ(LookOfKind(dkInformation)->Background, 0x00FFFFFFu);
  EXPECT_EQ(LookOfKind(dkInformation)->Text, 0x00008000u);
  EXPECT_EQ(LookOfKind(dkAlert)->Background, 0x0000FFFFu);
  EXPECT_TRUE(LookOfKind(dkAlert)->Flashes);
  EXPECT_EQ(LookOfKind(dkChoice)->Text, 0x00FF0000u);
  EXPECT_EQ(LookOfKind(dkInput)->Background, 0x00C0C0C0u);
  // A kind outside the table gives a null pointer, so a caller has to check before reading the
  // look.
  EXPECT_EQ(LookOfKind(static_cast<DialogKind>(9)), nullptr);
  // The two flash colours map to each other, so applying the function again and again alternates
  // between them.
  EXPECT_EQ(FlashColour(0x0000FFFF), 0x00FFFFFFu);
  EXPECT_EQ(FlashColour(0x00FFFFFF), 0x0000FFFFu);
}

}  // namespace
