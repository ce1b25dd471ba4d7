// glenvor-build: the Create command from the command line, without a window.
// For each source file it reads `style` and `template` from the current
// directory and writes the page beside the source, keeping the old page as
// .BAK, exactly as the window's Create does.

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builder/FileOptions.h"
#include "builder/LineSource.h"
#include "builder/Presentation.h"
#include "settings/miniini.h"
#include "util/Files.h"
#include "util/LineList.h"
#include "util/Paths.h"
#include "util/TextUtil.h"

namespace glenvor {
namespace {

constexpr const char* kUsage =
    "Usage: glenvor-build [--show-all | --no-show-all] [--auto ANSWER | --no-auto]\n"
    "                     [--tab-colour RRGGBB] [--slide-colour RRGGBB]\n"
    "                     [--settings FILE] SOURCE...\n"
    "\n"
    "Builds SOURCE's page (its name with the extension .htm) from SOURCE and\n"
    "the files 'style' and 'template' of the current directory; an existing\n"
    "page is kept as .BAK.\n"
    "\n"
    "  --show-all             the page gets a Show All button\n"
    "  --no-show-all          it does not (the default)\n"
    "  --auto ANSWER          the page moves on by itself; ANSWER is the delay\n"
    "                         in seconds as typed into the prompt (not an\n"
    "                         integer: 10)\n"
    "  --no-auto              it does not (the default)\n"
    "  --tab-colour RRGGBB    colour of the inactive tabs (default DFDFDF)\n"
    "  --slide-colour RRGGBB  background of the slides (default FFFFBF)\n"
    "  --settings FILE        options not given here come from FILE's keys for\n"
    "                         the source's base name (as the window reads them;\n"
    "                         a stored automatic sequence waits 10 seconds), and\n"
    "                         each written page's options are stored there\n"
    "  --help                 this text\n"
    "\n"
    "Exit status: 0 every page written, 1 a page not written, 2 usage error.\n";

// What the command line said. Every option stays unset until it is given,
// so options not given can later be filled from elsewhere before the
// defaults apply.
struct CommandLine {
  std::optional<bool> ShowAll;
  std::optional<bool> Auto;
  std::optional<std::string> DelayAnswer;
  std::optional<Color> TabColor;
  std::optional<Color> SlideColor;
  std::optional<std::string> SettingsFile;
  std::vector<std::string> Sources;
  bool Help = false;
};

struct UsageError {
  std::string Reason;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      cl.Sources.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" and "--name value" mean the same.
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.erase(eq);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      return args[++i];
    };
    const auto flag = [&]() {
      if (inlineValue) throw UsageError{arg + " takes no value"};
    };
    const auto colour = [&]() -> Color {
      const std::string text = value();
      const auto c = ParseHtmlColour(text);
      if (!c) throw UsageError{arg + ": '" + text + "' is not a colour RRGGBB"};
      return *c;
    };

    if (arg == "--help" || arg == "-h") {
      flag();
      cl.Help = true;
    } else if (arg == "--show-all") {
      flag();
      cl.ShowAll = true;
    } else if (arg == "--no-show-all") {
      flag();
      cl.ShowAll = false;
    } else if (arg == "--auto") {
      cl.DelayAnswer = value();
      cl.Auto = true;
    } else if (arg == "--no-auto") {
      flag();
      cl.DelayAnswer.reset();
      cl.Auto = false;
    } else if (arg == "--settings") {
      cl.SettingsFile = value();
      if (cl.SettingsFile->empty()) throw UsageError{"--settings needs a file name"};
    } else if (arg == "--tab-colour") {
      cl.TabColor = colour();
    } else if (arg == "--slide-colour") {
      cl.SlideColor = colour();
    } else {
      throw UsageError{"unknown option " + arg};
    }
  }
  if (!cl.Help && cl.Sources.empty()) throw UsageError{"no SOURCE given"};
  return cl;
}

// The options of one source: those given on the command line over `base`.
PresentationOptions ResolveOptions(const CommandLine& cl, PresentationOptions base) {
  if (cl.ShowAll) base.ShowAll = *cl.ShowAll;
  if (cl.Auto) base.Auto = *cl.Auto;
  if (cl.TabColor) base.TabColor = *cl.TabColor;
  if (cl.SlideColor) base.SlideColor = *cl.SlideColor;
  return base;
}

// The settings store takes a name without any "." for an alias; FILE is
// always a path, so such a name is given as the same path with "./" before
// its file name.
std::string SettingsPathArgument(const std::string& file) {
  if (file.find('.') != std::string::npos) return file;
  return FolderOf(file) + "./" + ExtractFileName(file);
}

// A message's '|' separators shown as line breaks.
void Tell(const std::string& message) {
  std::cerr << ReplaceAll(message, "|", "\n") << '\n' << std::flush;
}

// Builds one source's page; true when the page was written. The source is
// read line by line while its page is made.
bool BuildOne(const CommandLine& cl, const std::string& source, TMiniIni* settings) {
  std::unique_ptr<FileLineSource> lines;
  try {
    lines = std::make_unique<FileLineSource>(source);
  } catch (const FileError& error) {
    Tell(error.what());
    return false;
  }
  const std::string outputPath = PagePath(source);
  const std::string baseName = BaseNameOf(source);
  // Options not given on the command line are those the window would show.
  const PresentationOptions options =
      ResolveOptions(cl, settings ? ReadFileOptions(*settings, baseName) : PresentationOptions{});

  BuilderCallbacks callbacks;
  callbacks.ShowInfo = Tell;
  callbacks.ShowAlert = Tell;
  callbacks.ShowNote = Tell;
  callbacks.PromptValue = [&cl](const std::string&, const std::string&,
                                const std::string& initial) {
    return cl.DelayAnswer.value_or(initial);
  };

  const BuildResult result =
      BuildPresentation(*lines, outputPath, baseName, options, settings, callbacks);
  switch (result.Outcome) {
    case BuildOutcome::Done:
      std::cout << result.Status << '\n' << std::flush;
      return true;
    case BuildOutcome::Failure:
      Tell(result.Error);
      return false;
    case BuildOutcome::NotEnoughText:
      return false;
  }
  return false;
}

int Run(const std::vector<std::string>& args) {
  CommandLine cl;
  try {
    cl = ParseCommandLine(args);
  } catch (const UsageError& error) {
    std::cerr << "glenvor-build: " << error.Reason << '\n' << kUsage;
    return 2;
  }
  if (cl.Help) {
    std::cout << kUsage;
    return 0;
  }
  std::unique_ptr<TMiniIni> settings;
  if (cl.SettingsFile) {
    try {
      settings = std::make_unique<TMiniIni>(SettingsPathArgument(*cl.SettingsFile), Tell);
    } catch (const std::exception& error) {
      Tell(std::string("glenvor-build: the settings cannot be read: ") + error.what());
      return 1;
    }
  }
  bool allWritten = true;
  for (const auto& source : cl.Sources)
    if (!BuildOne(cl, source, settings.get())) allWritten = false;
  if (settings) {
    try {
      settings->Save();  // only when a stored option changed
    } catch (const std::exception& error) {
      settings->Changed = false;  // reported here, not again on release
      Tell(std::string("glenvor-build: the settings cannot be written: ") + error.what());
      return 1;
    }
  }
  return allWritten ? 0 : 1;
}

}  // namespace
}  // namespace glenvor

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return glenvor::Run(std::vector<std::string>(argv + 1, argv + argc));
}
