#pragma once
// Where the main window's controls stand: pixels from the window's top-left
// corner at 96 pixels per inch, by the controls' names. The window builds
// its controls from this table and the tests read it; no other place
// repeats these numbers.

#include <array>
#include <stdexcept>
#include <string_view>

namespace glenvor {

struct ControlPlace {
  std::string_view Name;
  int Left, Top, Width, Height;
};

inline constexpr std::array<ControlPlace, 21> kMainControls{{
    {"m", 32, 253, 400, 237},  // the preview
    {"buCreate", 30, 563, 400, 29},
    {"bucancel", 31, 603, 88, 29},  // Quit
    {"dcb", 32, 35, 195, 23},       // drives
    {"dlb", 32, 73, 195, 167},      // folders
    {"flb", 236, 36, 195, 205},     // files
    // The five small buttons, 47 pixels apart: B, E, D, A, H.
    {"SpeedButton1", 215, 608, 24, 24},
    {"SpeedButton2", 262, 608, 24, 24},
    {"SpeedButton3", 309, 608, 24, 24},
    {"SpeedButton4", 356, 608, 24, 24},
    {"buh", 403, 608, 24, 24},
    {"Label1", 32, 501, 108, 17},
    {"imgYES", 314, 377, 18, 18},  // hidden pictures
    {"imgNO", 314, 403, 17, 18},
    {"cbAuto", 380, 501, 17, 18},  // toggles
    {"cbShowAll", 147, 501, 17, 18},
    {"Label2", 232, 501, 145, 18},
    {"Label3", 32, 527, 79, 17},
    {"Label4", 225, 527, 95, 18},
    {"PbTab", 119, 527, 79, 18},  // swatches
    {"PbSlide", 333, 527, 65, 18},
}};

// The place of the control called `name`; a name the table lacks is a
// fault of the program (std::out_of_range, or no build when constant).
constexpr const ControlPlace& MainControl(std::string_view name) {
  for (const ControlPlace& place : kMainControls)
    if (place.Name == name) return place;
  throw std::out_of_range("no control of that name");
}

}  // namespace glenvor
