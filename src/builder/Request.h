#pragma once
// What a build is asked to do and what it reports: the request, the
// caller's callbacks and the result.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "builder/PresentationOptions.h"
#include "dialogs/DialogFunctions.h"
#include "util/KeyValueStore.h"
#include "util/LineList.h"

namespace glenvor {

// How long a build waits for other programs that write in the page's folder
// before it gives up.
inline constexpr std::chrono::seconds kFolderWait{30};

// What the builder needs from the window. Any member may be left empty; it
// is then skipped (PromptValue then answers with its initial text).
struct BuilderCallbacks : DialogFunctions {
  std::function<void(bool on)> BusyCursor;
  std::function<void()> ProcessMessages;
  // Told, once, what the build waits for when another program has held the
  // page's folder for a second.
  std::function<void(const std::string& message)> Waiting;
};

struct PresentationRequest {
  // Shared, never changed: the build holds its own reference, so the
  // caller may take up other lines while events run during the build.
  // Null reads as no lines.
  std::shared_ptr<const Lines> SourceLines;
  // The file the lines were read from, if any (for a source that does not
  // tell it itself): a page is not built over it, nor a backup.
  std::string SourcePath;
  std::string OutputPath;
  std::string BaseName;
  PresentationOptions Options;
  KeyValueStore* Settings = nullptr;  // may be null: nothing is stored
  // The side files; the bare names are read from the current directory.
  std::string StylePath = "style";
  std::string TemplatePath = "template";
  // When not -1, the page is written to this open descriptor as it is made
  // (no temporary file, no backup) and OutputPath only names it.
  int OutputDescriptor = -1;
  // How long the page waits for other programs writing in its folder.
  std::chrono::milliseconds FolderWait = kFolderWait;
  // When set, the page takes in the files it loads from this folder (the
  // talk's; "" for the current directory), so that it works alone.
  std::optional<std::string> EmbedFrom;
};

enum class BuildOutcome { NotEnoughText, Done, Failure };

struct BuildResult {
  BuildOutcome Outcome = BuildOutcome::NotEnoughText;
  std::string Status;   // "Done : <path>" when done
  std::string Error;    // the message of a failure
  int ErrorNumber = 0;  // the errno behind it when the message does not tell it, or 0
  // When done: the number (from 1) of the first source line that is not
  // UTF-8 although the template declares the page UTF-8; 0 when there is
  // none or the template declares no UTF-8.
  std::size_t FirstNonUtf8Line = 0;
  // Done, but the options were not stored: the base name holds a line
  // break, and no settings file can hold such a key.
  bool OptionsNotRemembered = false;
};

}  // namespace glenvor
