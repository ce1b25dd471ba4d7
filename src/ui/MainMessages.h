#pragma once
// The main window's own messages, '|' between their lines.

#include <array>
#include <string>

namespace glenvor {

// "A": the program's path and date stamp, who made it, its licence and
// version, and where its documentation is installed.
std::string AboutMessage();

// "H", and at activation when a side file is missing: shown one after the
// other.
inline constexpr std::array<const char*, 2> kHelpMessages{
    "Essentaial files:|    Glenvor.exe - Program|    style - Style configuration CSS "
    "format|    template - HTML base code",
    "Text file to use as source (.TXT extension)|  Master heading in HTML followed by 6 "
    "hyphens|  1st line of each paragraph is slide heading|  Slides are split by blank "
    "lines|  / puts in a paragraph break|  + and * are list items|  Continuation lines "
    "start with a space||See Example.txt ",
};

// A side file missing at activation; the file's name follows.
inline constexpr const char* kMissingFile = "A necessary file is missing|";

// "D" where the window system hands out no picture of the desktop.
inline constexpr const char* kNoDesktopNote =
    "The desktop cannot be read on this display, so it cannot show through the skin.|"
    "The skin stays as it was.";

}  // namespace glenvor
