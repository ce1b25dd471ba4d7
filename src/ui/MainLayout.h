#pragma once
// The main window's controls: where each stands (pixels from the window's
// top-left corner at 96 pixels per inch), its caption, its hint, what a
// screen reader calls it and its place in the tab order, by the controls'
// names. The window builds its controls from this table, in its order
// (which is also their order as children of the window: the skin bevels
// and a screen reader lists them so), and the tests read it; no other place
// repeats these numbers and words. Below it, which of these controls show
// which per-file option.

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "builder/PresentationOptions.h"
#include "util/TextUtil.h"

namespace glenvor {

struct MainControlRow {
  std::string_view Name;
  int Left, Top, Width, Height;
  std::string_view Caption;  // the face of a button or a label
  std::string_view Hint;     // the tooltip
  // The accessible name; empty where the control is named otherwise (by
  // its face, its label or its colour).
  std::string_view Said;
  int Tab;  // place in the tab order from 0; -1 for none
};

inline constexpr std::array<MainControlRow, 21> kMainControls{{
    {"m", 32, 253, 400, 237, "", "(Display only - Use your favourite text editor to edit)",
     "Preview", 0},  // the preview
    {"buCreate", 30, 563, 400, 29, "Create", "", "", 1},
    {"bucancel", 31, 603, 88, 29, "Quit", "", "", 2},
    {"dcb", 32, 35, 195, 23, "", "", "", 3},              // drives
    {"dlb", 32, 73, 195, 167, "", "", "Folders", 4},      // folders
    {"flb", 236, 36, 195, 205, "", "", "Text files", 5},  // files
    // The five small buttons, 47 pixels apart: B, E, D, A, H. Their letter
    // is their face; a screen reader says what they do, and their hint.
    {"SpeedButton1", 215, 608, 24, 24, "B", "Change skin bitmap", "Next skin", 10},
    {"SpeedButton2", 262, 608, 24, 24, "E", "Change edge shading", "Next edge shading", 11},
    {"SpeedButton3", 309, 608, 24, 24, "D", "Use desktop for skin", "Desktop as skin", 12},
    {"SpeedButton4", 356, 608, 24, 24, "A", "About", "About", 13},
    {"buh", 403, 608, 24, 24, "H", "Help", "Help", 14},
    {"Label1", 32, 501, 108, 17, " Show All button ", "Allow user to display all slides together",
     "", -1},
    {"imgYES", 314, 377, 18, 18, "", "", "", -1},  // hidden pictures
    {"imgNO", 314, 403, 17, 18, "", "", "", -1},
    {"cbAuto", 380, 501, 17, 18, "", "", "", 7},  // toggles
    {"cbShowAll", 147, 501, 17, 18, "", "", "", 6},
    {"Label2", 232, 501, 145, 18, " Automatic sequence ",
     "Automatically go to next slide afrer a delay", "", -1},
    {"Label3", 32, 527, 79, 17, "Tab colour ", "Colour for inactive tabs", "", -1},
    {"Label4", 225, 527, 95, 18, " Slide colour ", "Alter the main slide background", "", -1},
    {"PbTab", 119, 527, 79, 18, "", "", "", 8},  // swatches
    {"PbSlide", 333, 527, 65, 18, "", "", "", 9},
}};

// The row of the control called `name`; a name the table lacks is a fault
// of the program (std::out_of_range, or no build when constant).
constexpr const MainControlRow& MainControl(std::string_view name) {
  for (const MainControlRow& place : kMainControls)
    if (place.Name == name) return place;
  throw std::out_of_range("no control of that name");
}

// Which control shows which per-file option, for the options panel; the
// controls and their labels are rows of the table above. A swatch's Tag is
// its index in the window's Colours.
struct ToggleRow {
  std::string_view Box, Label;
  bool PresentationOptions::*Field;
};
inline constexpr std::array<ToggleRow, 2> kOptionToggles{{
    {"cbShowAll", "Label1", &PresentationOptions::ShowAll},
    {"cbAuto", "Label2", &PresentationOptions::Auto},
}};
struct SwatchRow {
  std::string_view Box, Label;
  int Index;
  Color PresentationOptions::*Field;
};
inline constexpr std::array<SwatchRow, 2> kOptionSwatches{{
    {"PbTab", "Label3", 1, &PresentationOptions::TabColor},
    {"PbSlide", "Label4", 2, &PresentationOptions::SlideColor},
}};
// One entry of the window's Colours for each swatch's Index; index 0 is not
// used.
inline constexpr std::size_t kColourSlots = [] {
  int most = 0;
  for (const SwatchRow& row : kOptionSwatches) most = std::max(most, row.Index);
  return static_cast<std::size_t>(most) + 1;
}();
using MainColours = std::array<Color, kColourSlots>;

// Each option's control and label are rows of the table (MainControl fails
// the build otherwise).
static_assert([] {
  int found = 0;
  for (const ToggleRow& row : kOptionToggles)
    found += MainControl(row.Box).Width > 0 && MainControl(row.Label).Width > 0;
  for (const SwatchRow& row : kOptionSwatches)
    found += MainControl(row.Box).Width > 0 && MainControl(row.Label).Width > 0;
  return found == static_cast<int>(kOptionToggles.size() + kOptionSwatches.size());
}());

}  // namespace glenvor
