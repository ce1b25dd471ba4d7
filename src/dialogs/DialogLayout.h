#pragma once
// Where everything of the message dialog goes, worked out from the message,
// the captions and the text metrics alone, so that it can be checked
// without a screen. The window applies these figures as they stand.

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/DialogTypes.h"
#include "util/TextUtil.h"

namespace glenvor {

// The dialog's font and the screen, as the window system reports them.
class DialogMetrics {
 public:
  virtual ~DialogMetrics() = default;
  virtual int TextWidth(const std::string& text) const = 0;
  virtual int TextHeight(const std::string& text) const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual int PixelsPerInch() const = 0;
};

inline constexpr int kDialogButtonHeight = 30;
inline constexpr int kDialogEditWidth = 302;
inline constexpr int kDialogEditHeight = 26;
inline constexpr const char* kTooLongMark = "MESSAGE TOO LONG";

struct ControlPlace {
  bool Visible = false;
  std::string Caption;  // as the button shows it, '&' included
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

struct DialogLayout {
  std::string Caption;  // the window caption: the kind's, or for dkInput the
                        // message's first line
  std::string Message;  // the lines to draw, '|'-separated; a line too wide
                        // for the screen broken into lines that fit
  int MaxTextHeight = 0;
  int MaxTextWidth = 0;
  int TextHeight = 0;  // the measured text block
  int ClientWidth = 0;
  int ClientHeight = 0;
  ControlPlace Bu1, Bu2, BuHelp, Eb;
};

// How each kind looks; null for a value outside the four kinds.
struct KindLook {
  const char* Caption;
  Color Background;
  Color Text;
  bool Flashes;
};
const KindLook* LookOfKind(DialogKind kind);

inline constexpr Color kDialogWhite = 0x00FFFFFF;
inline constexpr Color kDialogYellow = 0x0000FFFF;

// The alert's next background: white after yellow, else yellow.
Color FlashColour(Color current);

// True when two answer captions get an accelerator each: there is a second
// caption and the two begin with different characters (case counts).
bool CaptionsGetAccelerators(const std::string& firstCaption, const std::string& secondCaption);

// The widest text line that leaves the window on the screen: the screen's
// width less one and a half inches, as the height rule leaves room.
int MaxTextWidthOf(const DialogMetrics& metrics);

// `line` as lines no wider than `maxWidth`: each piece is the longest start
// that fits, ended after its last '/', '\' or blank when it has one, so a
// path breaks between its folders; never inside a UTF-8 character, and at
// least one character per piece.
std::vector<std::string> BreakToWidth(const std::string& line, int maxWidth,
                                      const DialogMetrics& metrics);

DialogLayout LayoutDialog(DialogKind kind, const std::string& message,
                          const std::string& firstCaption, const std::string& secondCaption,
                          std::int32_t helpContext, const DialogMetrics& metrics);

struct TextAt {
  int X = 0;
  int Y = 0;  // top of the text row
  std::string Text;
};

// What one paint draws: the non-empty lines, and where the message was cut
// the mark after the last line drawn; a cut also puts the window at the top
// of the screen.
struct PaintPlan {
  std::vector<TextAt> Lines;
  bool TooLong = false;
  TextAt TooLongMark;
};

PaintPlan PlanPaint(const std::string& message, int maxTextHeight, const DialogMetrics& metrics);

struct ScreenPoint {
  int Left = 0;
  int Top = 0;
};

// The whole window centred on the screen.
ScreenPoint CentredOnScreen(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

}  // namespace glenvor
