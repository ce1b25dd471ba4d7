#pragma once
// The window program's command line: glenvor [--help | --version] [FILE].
// FILE is picked in the window at the start, as if the user had clicked it;
// --new-folder copies the sample folder.

#include <optional>
#include <string>
#include <vector>

namespace glenvor {

struct WindowArguments {
  bool Help = false;
  bool Version = false;
  std::optional<std::string> File;
  // --new-folder[=FOLDER]: the sample copied into FOLDER (empty: the
  // default, ~/Glenvor) and the window opened there.
  std::optional<std::string> NewFolder;
  std::string Error;  // the first usage error; empty when there is none
};

// Reads every argument, also past an error, so --help and --version are
// found among arguments that only the window system knows.
WindowArguments ParseWindowArguments(const std::vector<std::string>& args);

constexpr const char* kWindowUsage =
    "Usage: glenvor [FILE]\n"
    "       glenvor --new-folder[=FOLDER]\n"
    "       glenvor --help | --version\n"
    "\n"
    "Opens the window that turns a text file into an HTML slide page.\n"
    "FILE (a .txt file) is picked at the start: its folder is opened in the\n"
    "folder list and the file shown in the preview.\n"
    "\n"
    "  --new-folder[=FOLDER]  copy the sample talk, its style and template\n"
    "                         into FOLDER (default ~/Glenvor; files already\n"
    "                         there are kept) and open the window there\n"
    "  -h, --help             this text\n"
    "  --version              the version\n"
    "\n"
    "Qt's own options, such as -platform NAME, are accepted too.\n";

// `arg` as a full path; a relative one is taken from `workingFolder`.
std::string StartFilePath(const std::string& arg, const std::string& workingFolder);

// Throws FileError "Cannot open file <path> (<why>)" unless `path` is a
// regular file that can be read; the why in the system's words ("No such
// file or directory").
void CheckStartFile(const std::string& path);

// The sample folder: `<program dir>/../share/glenvor/examples` when that is
// a folder (installed), else `buildExamples` (the build tree's), else none.
std::optional<std::string> SampleFolder(const std::string& programDir,
                                        const std::string& buildExamples);

// Copies the regular files of `sample` into `target`, made with its
// parents when missing; a file already there is kept, so the user's own
// talks and changes survive a second copy. The first failure throws
// FileError ("Cannot copy ... (reason)").
void CopySampleFolder(const std::string& sample, const std::string& target);

}  // namespace glenvor
