#pragma once
// The page's fixed lines, stated once: the navigation table and the opening
// of the slide script between the heading and the slides, and the tab strip
// and the closing after them.

#include <string_view>

namespace glenvor {

// Between the heading and the slides; the Show All button only when asked
// for.
inline constexpr std::string_view kNavigationStart[] = {
    "<table border=0><tr><td>",
    "<div width=110 class=next onclick='bumpix()'><img src='next.jpg'></div>",
    "</td><td>",
    "<div width=110 class=next onclick='previousix()'><img src='prev.jpg'></div>",
};
inline constexpr std::string_view kShowAllButton[] = {
    "</td><td>",
    "<div width=110 class=next onclick='showAllAtOnce()'><img src='showall.jpg'></div>",
};
inline constexpr std::string_view kScriptStart[] = {
    "</td></tr></table>",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    R"(<form name="tabform" method="post" action="somepage">)",
    R"(<script type="text/javascript">)",
};

// After the slides: the tab strip, two lines for each slide (`#` stands for
// the slide's number), then the end of the script and of the form.
inline constexpr std::string_view kTabStripStart = "var ts = new tabstrip();";
inline constexpr std::string_view kTabLines[] = {
    R"(var t# = new tab("#",pane#);)",
    "ts.add(t#);",
};
inline constexpr std::string_view kScriptEnd[] = {
    "ts.write();",
    "</script>",
    "</form>",
};

}  // namespace glenvor
