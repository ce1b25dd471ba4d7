#pragma once
// What a build tells the user besides its result: the texts of its notes
// and alerts.

#include <cstddef>
#include <string>
#include <string_view>

#include "builder/Encoding.h"

namespace glenvor {

inline constexpr const char* kNotEnoughText = "Not enough text to create a presentation from";
inline constexpr const char* kAllHeading =
    "This seems to be all heading!|Expecting six hyphens between heading "
    "and slide 1";

// "Trouble making a backup for <path>", and, when the old page's text was
// kept elsewhere, "|The old page is kept as <keptAs>".
std::string BackupTroubleMessage(const std::string& path, const std::string& keptAs);

// The notice for a source whose line `line` is the first that is not
// UTF-8, in a page that says UTF-8, with the command that converts the file
// at `sourcePath` (the bare filter when the path is empty, for a text read
// from standard input).
std::string NotUtf8Message(const std::string& sourcePath, std::size_t line);

// The warning for a page whose charset leaves the escaping of slide text in
// doubt (its Doubt is not None): what the template declares, and that slide
// text is escaped byte by byte.
std::string CharsetWarning(const PageCharset& charset);

}  // namespace glenvor
