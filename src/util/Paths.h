#pragma once
// Paths as byte strings with '/' between folders.

#include <string>
#include <string_view>

namespace glenvor {

// The folder part of a path, its final '/' included: "/a/b.txt" gives
// "/a/", "/b" gives "/", a bare name gives "".
std::string FolderOf(const std::string& path);
// The file name without its folder.
std::string ExtractFileName(const std::string& path);
// The path with its extension (from the last '.' of the file name) replaced
// by `ext` (which carries its own dot); a name without one gets `ext` added.
// A name that starts with its only dot (".bashrc") is all extension.
std::string ChangeFileExt(const std::string& path, std::string_view ext);
// "/a/b" and "c" joined by one "/" ("/" and "c" give "/c").
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace glenvor
