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

#include "builder/LineSource.h"
#include "builder/Presentation.h"
#include "util/LineList.h"
#include "util/TextUtil.h"

namespace glenvor {
namespace {

constexpr const char* kUsage =
    "Usage: glenvor-build [--show-all] [--auto ANSWER] [--tab-colour RRGGBB]\n"
    "                     [--slide-colour RRGGBB] SOURCE...\n"
    "\n"
    "Builds SOURCE's page (its name with the extension .htm) from SOURCE and\n"
    "the files 'style' and 'template' of the current directory; an existing\n"
    "page is kept as .BAK.\n"
    "\n"
    "  --show-all             the page gets a Show All button\n"
    "  --auto ANSWER          the page moves on by itself; ANSWER is the delay\n"
    "                         in seconds as typed into the prompt (not an\n"
    "                         integer: 10)\n"
    "  --tab-colour RRGGBB    colour of the inactive tabs (default DFDFDF)\n"
    "  --slide-colour RRGGBB  background of the slides (default FFFFBF)\n"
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
  std::vector<std::string> Sources;
  bool Help = false;
};

struct UsageError {
  std::string Reason;
};

// HTML colour RRGGBB (optionally after '#') as 00BBGGRR.
std::optional<Color> ParseHtmlColour(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  Color rgb = 0;
  for (const char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    rgb = (rgb << 4) | static_cast<Color>(d);
  }
  const Color red = (rgb >> 16) & 0xFF;
  const Color green = (rgb >> 8) & 0xFF;
  const Color blue = rgb & 0xFF;
  return red | (green << 8) | (blue << 16);
}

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
      if (!c)
        throw UsageError{arg + ": '" + text + "' is not a colour RRGGBB"};
      return *c;
    };

    if (arg == "--help" || arg == "-h") {
      flag();
      cl.Help = true;
    } else if (arg == "--show-all") {
      flag();
      cl.ShowAll = true;
    } else if (arg == "--auto") {
      cl.DelayAnswer = value();
      cl.Auto = true;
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
PresentationOptions ResolveOptions(const CommandLine& cl,
                                   PresentationOptions base) {
  if (cl.ShowAll) base.ShowAll = *cl.ShowAll;
  if (cl.Auto) base.Auto = *cl.Auto;
  if (cl.TabColor) base.TabColor = *cl.TabColor;
  if (cl.SlideColor) base.SlideColor = *cl.SlideColor;
  return base;
}

// A message's '|' separators shown as line breaks.
void Tell(const std::string& message) {
  std::cerr << ReplaceAll(message, "|", "\n") << '\n' << std::flush;
}

// Builds one source's page; true when the page was written. The source is
// read line by line while its page is made.
bool BuildOne(const CommandLine& cl, const std::string& source) {
  std::unique_ptr<FileLineSource> lines;
  try {
    lines = std::make_unique<FileLineSource>(source);
  } catch (const FileError& error) {
    Tell(error.what());
    return false;
  }
  const std::string outputPath = ChangeFileExt(source, ".htm");
  std::string name = ExtractFileName(source);
  const std::string baseName = SplitOff(name, ".");
  const PresentationOptions options = ResolveOptions(cl, PresentationOptions{});
  KeyValueWriter* settings = nullptr;

  BuilderCallbacks callbacks;
  callbacks.ShowInfo = Tell;
  callbacks.ShowAlert = Tell;
  callbacks.ShowNote = Tell;
  callbacks.PromptValue = [&cl](const std::string&, const std::string&,
                                const std::string& initial) {
    return cl.DelayAnswer.value_or(initial);
  };

  const BuildResult result = BuildPresentation(
      *lines, outputPath, baseName, options, settings, callbacks);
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
  bool allWritten = true;
  for (const auto& source : cl.Sources)
    if (!BuildOne(cl, source)) allWritten = false;
  return allWritten ? 0 : 1;
}

}  // namespace
}  // namespace glenvor

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return glenvor::Run(std::vector<std::string>(argv + 1, argv + argc));
}
