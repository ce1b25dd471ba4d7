/*
 * Works out the places and sizes of the dialog's parts from text measurements alone. LayoutDialog
 * breaks the message into lines that fit, measures them, and then stacks edit box, buttons and
 * help button downwards, each starting from the bottom of the one before. PlanPaint walks a
 * '|'-separated message in the same way to say where each line is drawn and where it is cut.
 * Nothing is kept between calls, and every measurement comes from the DialogMetrics passed in.
 */
#include "dialogs/DialogLayout.h"

#include <algorithm>

namespace glenvor {

namespace {

// Indexed by the DialogKind value, so the rows must stay in the order of that enum.
constexpr KindLook kLooks[] = {
    {"Information", kDialogWhite, 0x00008000, false},
    {"Alert", kDialogYellow, 0x00000000, true},
    {"Choice", kDialogWhite, 0x00FF0000, false},
    {"", 0x00C0C0C0, 0x00FF0000, false},  // the caption comes from the message
};

// An empty line takes the room of a line of text.
const char* const kEmptyLineSample = "Ay";

char FirstChar(const std::string& text) { return text.empty() ? '\0' : text[0]; }

std::string WithAccelerator(const std::string& caption, bool accelerate) {
  // An empty caption has no first letter to mark.
  return accelerate && !caption.empty() ? "&" + caption : caption;
}

void CentreButton(ControlPlace& button, int clientWidth, int textWidth) {
  button.Width = textWidth + 20;
  button.Left = (clientWidth - button.Width) / 2;
}

// In UTF-8 the bytes after a character's first have the form 10xxxxxx; a cut in front of one would
// split the character.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The message with every line too wide for the screen broken up.
std::string FitLines(const std::string& message, int maxWidth, const DialogMetrics& metrics) {
  std::string fitted;
  std::string rest = message;
  bool first = true;
  while (!rest.empty()) {
    const std::string line = SplitOff(rest, "|");
    for (const std::string& piece : BreakToWidth(line, maxWidth, metrics)) {
      // A flag is needed rather than a test for an empty result: in "|a" the first piece is empty,
      // and "a" must still get its separator.
      if (!first) fitted += '|';
      fitted += piece;
      first = false;
    }
  }
  // A separator at the very end added no line; keep it so.
  if (!message.empty() && message.back() == '|') fitted += '|';
  return fitted;
}

}  // namespace

// At 96 pixels per inch a screen 1920 wide leaves 1920 - 144 = 1776.
int MaxTextWidthOf(const DialogMetrics& metrics) {
  return metrics.ScreenWidth() - (3 * metrics.PixelsPerInch()) / 2;
}

std::vector<std::string> BreakToWidth(const std::string& line, int maxWidth,
                                      const DialogMetrics& metrics) {
  std::vector<std::string> pieces;
  std::string rest = line;
  while (metrics.TextWidth(rest) > maxWidth) {
    // The longest start that fits, found by halving (widths grow with length).
    std::size_t fits = 0, over = rest.size();
    // Throughout, `fits` bytes are known to fit (or are 0) and `over` bytes are known not to; the
    // loop ends when the two are neighbours.
    while (over - fits > 1) {
      const std::size_t mid = (fits + over) / 2;
      if (metrics.TextWidth(rest.substr(0, mid)) <= maxWidth)
        fits = mid;
      else
        over = mid;
    }
    // The halving counts bytes and may stop inside a character, so the cut moves back to that
    // character's first byte.
    std::size_t cut = fits;
    while (cut > 0 && IsContinuationByte(rest[cut])) --cut;
    // The search ends at cut - 1 so that the separator itself still fits on the piece. With 12
    // bytes of "/home/ann/file" fitting, the last '/' is at 9 and the piece is "/home/ann/". A
    // separator at position 0 does not count, as it would stand alone on its line.
    const std::size_t gap = rest.find_last_of("/\\ ", cut == 0 ? 0 : cut - 1);
    if (gap != std::string::npos && gap > 0 && gap + 1 < rest.size()) cut = std::min(cut, gap + 1);
    if (cut == 0) {
      // Not even one character fits: it goes alone.
      cut = 1;
      while (cut < rest.size() && IsContinuationByte(rest[cut])) ++cut;
    }
    pieces.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
  }
  // What is left fits as it is; an empty line comes back as one empty piece, which keeps blank
  // lines in the message.
  pieces.push_back(rest);
  return pieces;
}

// The enum's underlying type is unsigned, so the upper bound is the only one to test.
const KindLook* LookOfKind(DialogKind kind) { return kind <= dkInput ? &kLooks[kind] : nullptr; }

Color FlashColour(Color current) { return current == kDialogYellow ? kDialogWhite : kDialogYellow; }

bool CaptionsGetAccelerators(const std::string& firstCaption, const std::string& secondCaption) {
  // Two captions with the same first letter would share one key: "Yes" and "No" get accelerators,
  // "Save" and "Skip" do not.
  return !secondCaption.empty() && FirstChar(firstCaption) != FirstChar(secondCaption);
}

DialogLayout LayoutDialog(DialogKind kind, const std::string& message,
                          const std::string& firstCaption, const std::string& secondCaption,
                          std::int32_t helpContext, const DialogMetrics& metrics) {
  DialogLayout out;
  out.Message = message;
  if (kind == dkInput) {
    // The first line is taken off before the message is fitted and measured, so it is neither
    // broken up nor counted in the text height.
    out.Caption = MessageText(SplitOff(out.Message, "|"));
  } else if (const KindLook* look = LookOfKind(kind)) {
    out.Caption = look->Caption;
  }

  const int ppi = metrics.PixelsPerInch();
  out.MaxTextHeight = metrics.ScreenHeight() - (3 * ppi) / 2;
  out.MaxTextWidth = MaxTextWidthOf(metrics);
  out.Message = FitLines(out.Message, out.MaxTextWidth, metrics);
  // The text area is at least two inches wide, however short the message.
  int w = 2 * ppi;
  int h = 0;

  std::string rest = out.Message;
  while (!rest.empty()) {
    std::string line = MessageText(SplitOff(rest, "|"));
    if (line.empty()) line = kEmptyLineSample;
    h += metrics.TextHeight(line);
    w = std::max(w, metrics.TextWidth(line));
    if (h > out.MaxTextHeight) break;  // the crossing line is counted
  }
  out.TextHeight = h;

  w = std::max({w, metrics.TextWidth(firstCaption), metrics.TextWidth(secondCaption)});
  if (kind == dkInput) w = std::max(w, kDialogEditWidth);
  // At 96 pixels per inch a short message gives 192 + 40 = 232; an input dialog has at least 302 +
  // 40 = 342, which puts its edit box 20 from the left.
  out.ClientWidth = w + 40;

  if (kind == dkInput) {
    out.Eb.Visible = true;
    out.Eb.Width = kDialogEditWidth;
    out.Eb.Height = kDialogEditHeight;
    // From here on h is the bottom of the edit box: a text height of 48 puts the box at 68 and its
    // bottom at 94, and the first button then at 114.
    out.Eb.Top = h + 20;
    h = out.Eb.Top + out.Eb.Height;
    out.Eb.Left = (out.ClientWidth - out.Eb.Width) / 2;
  }

  int y = 0;
  // Only an input dialog can do without a first button, and it then shows no second one either;
  // the other kinds get the first button even with an empty caption.
  if (firstCaption.empty() && kind == dkInput) {
    y = h + 10;
  } else {
    const bool accelerate = CaptionsGetAccelerators(firstCaption, secondCaption);
    ControlPlace& bu1 = out.Bu1;
    bu1.Visible = true;
    bu1.Caption = WithAccelerator(firstCaption, accelerate);
    bu1.Top = h + 20;
    bu1.Height = kDialogButtonHeight;
    // Every kind sizes the first button by its own caption.
    CentreButton(bu1, out.ClientWidth, metrics.TextWidth(bu1.Caption));
    y = bu1.Top + bu1.Height + 10;
    if (!secondCaption.empty()) {
      ControlPlace& bu2 = out.Bu2;
      bu2.Visible = true;
      bu2.Caption = WithAccelerator(secondCaption, accelerate);
      bu2.Top = y;
      bu2.Height = kDialogButtonHeight;
      CentreButton(bu2, out.ClientWidth, metrics.TextWidth(bu2.Caption));
      y = bu2.Top + bu2.Height + 10;
    }
  }

  if (helpContext != 0) {
    ControlPlace& help = out.BuHelp;
    help.Visible = true;
    help.Caption = "Help";
    help.Top = y;
    help.Height = kDialogButtonHeight;
    y = help.Top + help.Height + 10;
    CentreButton(help, out.ClientWidth, metrics.TextWidth(help.Caption));
  }

  out.ClientHeight = y + 10;
  return out;
}

// The line that crosses maxTextHeight is still drawn, and the mark follows it on the same row.
// With rows of 16 and a limit of 40, lines start at 5, 21 and 37; the third ends at 53, so the
// mark goes at 53 - 16 = 37.
PaintPlan PlanPaint(const std::string& message, int maxTextHeight, const DialogMetrics& metrics) {
  PaintPlan plan;
  const int rowHeight = metrics.TextHeight(kEmptyLineSample);
  int y = 5;
  std::string rest = message;
  while (!rest.empty()) {
    const std::string line = MessageText(SplitOff(rest, "|"));
    int lineWidth = 0;
    if (line.empty()) {
      y += rowHeight;
    } else {
      plan.Lines.push_back({10, y, line});
      y += metrics.TextHeight(line);
      lineWidth = metrics.TextWidth(line);
    }
    if (y > maxTextHeight) {
      plan.TooLong = true;
      plan.TooLongMark = {10 + lineWidth, y - rowHeight, kTooLongMark};
      break;
    }
  }
  return plan;
}

// A window larger than the screen gets a negative place and sticks out equally on both sides: (800
// - 1000) / 2 = -100.
ScreenPoint CentredOnScreen(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

}  // namespace glenvor
