#pragma once
// The talk and the side files most tests build from.

#include "util/LineList.h"

namespace glenvor::test {

// A talk with every mark of the source format: a heading of two lines with
// its title, bullets, numbers, a paragraph end, a continuation line, quotes
// and a run of empty lines.
inline const Lines kGardenTalk = {
    "<H1>Birds of the garden</H1>",
    "<p>A short talk for the club</p>",
    "------",
    "Robins",
    "Small and bold",
    "* red breast",
    "* brown back",
    "They sing in winter/",
    "Even in snow",
    "",
    "What to feed",
    "+ seeds",
    "+ fat balls",
    "never bread",
    "  as it swells",
    "Say \"please\"",
    "",
    "",
    "The end",
    "* thanks",
};

// A heading with its title, the separator and two slides, CR LF lines.
inline constexpr const char* kDeck =
    "<H1>Birds</H1>\r\n"
    "------\r\n"
    "Robins\r\n"
    "Small and bold\r\n"
    "* red breast\r\n"
    "\r\n"
    "Wrens\r\n"
    "Tiny\r\n";

// Side files with every placeholder, each filled value on a line of its own:
// the page begins with the template's four lines, the style inside them.
inline constexpr const char* kStyle = ".t{color:#@TCLR@}\r\n.s{color:#@SCLR@}\r\n";
inline constexpr const char* kTemplate =
    "<html><head><title>@TITLE@</title>\r\n"
    "<style>@STYLE@</style>\r\n"
    "<script>@AUTO@start(@DELAY@);</script>\r\n"
    "</head><body>\r\n";

}  // namespace glenvor::test
