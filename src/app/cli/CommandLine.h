#pragma once
// glenvor-build's command line: what it says, its usage text, and where
// each source's page goes.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/TextUtil.h"

namespace glenvor::cli {

// The source name that stands for standard input, and the name that stands
// for it in messages and settings keys.
inline constexpr const char* kStdinArgument = "-";
inline constexpr const char* kStdinName = "stdin";
// The page name that stands for standard output.
inline constexpr const char* kStdoutArgument = "-";
inline constexpr const char* kStdoutName = "standard output";

extern const char* const kUsage;

// "glenvor-build <version>".
std::string VersionText();

// What the command line said. The page options stay unset until given, so
// options not given can be filled from the settings before the defaults
// apply.
struct CommandLine {
  std::optional<bool> ShowAll;
  std::optional<bool> Auto;
  std::optional<std::string> DelayAnswer;
  std::optional<Color> TabColor;
  std::optional<Color> SlideColor;
  std::optional<std::string> SettingsFile;
  std::string StylePath = "style";
  std::string TemplatePath = "template";
  std::optional<std::string> Output;     // -o: the one page's path, or "-"
  std::optional<std::string> OutputDir;  // --output-dir
  bool Watch = false;
  bool Serve = false;
  std::optional<int> Port;  // --port: 0 for any free port
  bool NoOpen = false;
  bool Open = false;
  bool Embed = false;
  bool Pdf = false;
  std::optional<std::string> PdfFile;  // --pdf=FILE
  std::optional<std::string> Browser;
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
  std::vector<std::string> Sources;
};

// A command line the program cannot run with; what() is the reason.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError for anything the program cannot run with, before a file
// is touched.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// One source and where its page goes.
struct Job {
  std::string Source;    // as given; "-" for standard input
  std::string Name;      // the source in messages
  std::string BaseName;  // prefix of the settings keys
  std::string PagePath;  // "" when the page goes to standard output
  std::string PdfPath;   // "" when no PDF is asked for
  bool FromStdin() const { return Source == kStdinArgument; }
  bool ToStdout() const { return PagePath.empty(); }
};

// The jobs in the order of the sources. Throws UsageError when two sources
// would write the same page or PDF, or a page or PDF would replace an input
// (a source, the style, the template): files are compared as they resolve
// now, through links and "..".
std::vector<Job> PlanJobs(const CommandLine& cl);

}  // namespace glenvor::cli
