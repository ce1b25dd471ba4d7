#pragma once
// The folder side of the file chooser: the process's current directory and
// the listings the directory and file lists show. Names are raw bytes.

#include <optional>
#include <string>
#include <vector>

namespace glenvor {

// The process's current directory, as the system gives it back.
std::string CurrentDirectory();

// Makes `path` the current directory and returns the full path the system
// gives back; nothing changes and no value is returned when it cannot be
// opened.
std::optional<std::string> ChangeDirectory(const std::string& path);

// "/a/b" gives "/", "/a", "/a/b".
std::vector<std::string> DirectoryAncestors(const std::string& path);

// Names of the visible subfolders of `folder`, sorted by name (ASCII
// letter case ignored).
std::vector<std::string> ListSubfolders(const std::string& folder);

// Names of the visible files of `folder` whose names end in ".txt" (any
// letter case), sorted by name.
std::vector<std::string> ListTextFiles(const std::string& folder);

}  // namespace glenvor
