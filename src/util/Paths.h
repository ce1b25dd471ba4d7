#pragma once
// Paths as byte strings with '/' between folders.

#include <string>
#include <string_view>

namespace glenvor {

// The path with its extension (from the last '.' of the file name) replaced
// by `ext` (which carries its own dot); a name without one gets `ext` added.
std::string ChangeFileExt(const std::string& path, std::string_view ext);
// The file name without its folder.
std::string ExtractFileName(const std::string& path);
// "/a/b" and "c" joined by one "/" ("/" and "c" give "/c").
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace glenvor
