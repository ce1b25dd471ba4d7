#pragma once
// The Create command without its window: source lines, `style` and
// `template` in, the page and its backup out, options remembered.

#include <cstdint>
#include <functional>
#include <string>

#include "builder/SlideScript.h"
#include "util/KeyValueWriter.h"
#include "util/LineList.h"
#include "util/TextUtil.h"

namespace glenvor {

struct PresentationOptions {
  bool ShowAll = false;
  bool Auto = false;
  Color TabColor = 0x00DFDFDF;
  Color SlideColor = 0x00BFFFFF;
};

// What the builder needs from the window. Any member may be left empty; it
// is then skipped (PromptValue then answers with its initial text).
struct BuilderCallbacks {
  std::function<void(const std::string& message)> ShowInfo;
  std::function<void(const std::string& message)> ShowAlert;
  std::function<std::string(const std::string& caption,
                            const std::string& prompt,
                            const std::string& initial)>
      PromptValue;
  std::function<void(const std::string& message)> ShowNote;
  std::function<void(bool on)> BusyCursor;
  std::function<void()> ProcessMessages;
};

struct PresentationRequest {
  Lines SourceLines;
  std::string OutputPath;
  std::string BaseName;
  PresentationOptions Options;
  KeyValueWriter* Settings = nullptr;  // may be null: nothing is stored
};

enum class BuildOutcome { NotEnoughText, Done, Failure };

struct BuildResult {
  BuildOutcome Outcome = BuildOutcome::NotEnoughText;
  std::string Status;  // "Done : <path>" when done
  std::string Error;   // the message of a failure
};

// The delay typed into the prompt, read as an integer; 10 when it is none.
std::int32_t ReadDelay(std::string_view answer);

// The page lines from the source lines and the two side texts. The side
// texts are used as given; BuildPresentation passes each file's lines with
// CR LF after every line, the last included.
Lines ComposePage(const Lines& sourceLines, const std::string& styleText,
                  const std::string& templateText,
                  const PresentationOptions& options,
                  const BuilderCallbacks& callbacks);
// The same, taking the source lines over so that a long text is released
// while its slides are made.
Lines ComposePage(Lines&& sourceLines, const std::string& styleText,
                  const std::string& templateText,
                  const PresentationOptions& options,
                  const BuilderCallbacks& callbacks);

// A side file (`style`, `template`) as one text: its lines, each followed by
// CR LF. Throws FileError "Cannot open file <name>".
std::string ReadSideFile(const std::string& name);

// Writes the lines, each followed by CR LF, to a new file in the folder of
// `path` and renames it over `path`, so the file at `path` is either the old
// one or the whole new one. Throws FileError "Cannot create file <path>".
void WritePageFile(const std::string& path, const Lines& lines);

void BackupFile(const std::string& path,
                const std::function<void(const std::string&)>& showNote);

BuildResult BuildPresentation(PresentationRequest request,
                              const BuilderCallbacks& callbacks);

}  // namespace glenvor
