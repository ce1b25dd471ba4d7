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

Lines ComposePage(const Lines& sourceLines, const std::string& styleText,
                  const std::string& templateText,
                  const PresentationOptions& options,
                  const BuilderCallbacks& callbacks);

void BackupFile(const std::string& path,
                const std::function<void(const std::string&)>& showNote);

BuildResult BuildPresentation(PresentationRequest request,
                              const BuilderCallbacks& callbacks);

}  // namespace glenvor
