#pragma once
// The Create command without its window: source lines, `style` and
// `template` in, the page and its backup out, options remembered.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "builder/FileOptions.h"
#include "builder/LineSource.h"
#include "builder/SlideScript.h"
#include "dialogs/DialogFunctions.h"
#include "util/Files.h"
#include "util/KeyValueStore.h"
#include "util/LineList.h"
#include "util/TextUtil.h"

namespace glenvor {

// What the builder needs from the window. Any member may be left empty; it
// is then skipped (PromptValue then answers with its initial text).
struct BuilderCallbacks : DialogFunctions {
  std::function<void(bool on)> BusyCursor;
  std::function<void()> ProcessMessages;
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

// The notice for a source whose line `line` is the first that is not
// UTF-8, in a page that says UTF-8, with the command that converts the file
// at `sourcePath` (the bare filter when the path is empty, for a text read
// from standard input).
std::string NotUtf8Message(const std::string& sourcePath, std::size_t line);

// The delay typed into the prompt, read as an integer; 10 when it is none.
std::int32_t ReadDelay(std::string_view answer);

// The page lines from the source lines and the two side texts. The side
// texts are used as given; BuildPresentation passes each file's lines with
// CR LF after every line, the last included.
Lines ComposePage(const Lines& sourceLines, const std::string& styleText,
                  const std::string& templateText, const PresentationOptions& options,
                  const BuilderCallbacks& callbacks);

// A side file (`style`, `template`) as one text: its lines, each followed by
// CR LF. Throws FileError "Cannot open file <name>".
std::string ReadSideFile(const std::string& name);

// Keeps the file at `path`, if there is one, as its backup (the path with
// the extension ".BAK"): a hard link that replaces an older backup, the file
// staying where it is (where the file system has no hard links, the file
// is moved to the backup instead). When that fails, `showNote` hears
// "Trouble making a backup for <path>".
void BackupFile(const std::string& path, const std::function<void(const std::string&)>& showNote);

BuildResult BuildPresentation(const PresentationRequest& request,
                              const BuilderCallbacks& callbacks);

// The same build for a source read line by line, such as a file read by
// FileLineSource (the request's SourceLines are not used): the page is made
// while the source is read and streamed into its file, so neither is ever
// held whole (a source that cannot be read twice, such as a pipe, has its
// heading held). A source that fails to read ends the build with the
// source's FileError message; so does a page or a backup that is the
// source itself, and running out of memory ("Cannot create file <page>
// (not enough memory)"). A build that fails leaves the old page and its
// backup as they were.
BuildResult BuildPresentation(LineSource& source, const PresentationRequest& request,
                              const BuilderCallbacks& callbacks);

}  // namespace glenvor
