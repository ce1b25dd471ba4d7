#include "builder/Presentation.h"

#include <new>
#include <optional>
#include <utility>

#include "builder/Backup.h"
#include "builder/Commit.h"
#include "builder/Compose.h"
#include "builder/Encoding.h"
#include "builder/PageSinks.h"
#include "builder/Warnings.h"
#include "util/AtomicFile.h"
#include "util/Files.h"

namespace glenvor {

namespace {

// How many times a source that changes while it is read is read again.
constexpr int kReadings = 3;

[[noreturn]] void ThrowChanged(const LineSource& source) {
  throw FileError::CannotOpen(source.Name(), "it changed while it was read");
}

// What Compose found, told as warnings.
void TellComposed(const Composed& composed, const BuilderCallbacks& callbacks) {
  if (!callbacks.ShowAlert) return;
  if (composed.HeadingRanOut) callbacks.ShowAlert(kAllHeading);
  if (!composed.CharsetNote.empty()) callbacks.ShowAlert(composed.CharsetNote);
  for (const std::string& note : composed.EmbedNotes) callbacks.ShowAlert(note);
}

}  // namespace

Lines ComposePage(const Lines& sourceLines, const std::string& styleText,
                  const std::string& templateText, const PresentationOptions& options,
                  const BuilderCallbacks& callbacks) {
  LinesSource lines(sourceLines);
  LookaheadSource source(lines);
  Lines page;
  LinesOut out(page);
  const Composed composed = Compose(source, styleText, templateText, options,
                                    AskDelay(options, callbacks), callbacks, out);
  TellComposed(composed, callbacks);
  return page;
}

std::string ReadSideFile(const std::string& name) {
  return JoinLines(SplitLines(ReadFileBytes(name)));
}

void BackupFile(const std::string& path, const std::function<void(const std::string&)>& showNote) {
  OldPage old(path);
  if (!old.Keep() && showNote) showNote(BackupTroubleMessage(path, old.KeptAs()));
}

BuildResult BuildPresentation(const PresentationRequest& request,
                              const BuilderCallbacks& callbacks) {
  static const Lines kNoLines;
  LinesSource source(request.SourceLines ? *request.SourceLines : kNoLines);
  return BuildPresentation(source, request, callbacks);
}

BuildResult BuildPresentation(LineSource& input, const PresentationRequest& request,
                              const BuilderCallbacks& callbacks) {
  const std::string& outputPath = request.OutputPath;
  const PresentationOptions& options = request.Options;
  BuildResult result;
  const auto fail = [&result](const std::string& error, int number) {
    result.Outcome = BuildOutcome::Failure;
    result.Error = error;
    result.ErrorNumber = number;
    return result;
  };
  // Running out of memory ends this build like any failure: what it had
  // begun is dropped on the way out, and every file stays as it was.
  const std::string noMemory = FileError::CannotCreate(outputPath, "not enough memory").what();
  // The source is read twice; one that cannot be (a pipe) keeps what the
  // first reading took.
  std::optional<ReplaySource> replay;
  if (!input.CanRewind()) replay.emplace(input);
  Utf8Watch watched(replay ? static_cast<LineSource&>(*replay) : input);
  LookaheadSource source(watched);
  bool enough = false;
  try {
    enough = source.Has(5);
  } catch (const FileError& error) {
    return fail(error.what(), error.Errno());
  } catch (const std::bad_alloc&) {
    return fail(noMemory, 0);
  }
  if (!enough) {
    if (callbacks.ShowInfo) callbacks.ShowInfo(kNotEnoughText);
    result.Outcome = BuildOutcome::NotEnoughText;
    return result;
  }

  const auto busy = [&](bool on) {
    if (callbacks.BusyCursor) callbacks.BusyCursor(on);
  };
  busy(true);
  std::string backupTrouble;
  try {
    const bool toFile = request.OutputDescriptor < 0;
    if (toFile) {
      std::optional<FileId> sourceId = source.Identity();
      if (!sourceId) sourceId = IdOf(request.SourcePath);
      RefuseOwnSource(sourceId, outputPath);
      RefuseForeignBackup(outputPath);
    }
    const std::string styleText = ReadSideFile(request.StylePath);
    const std::string templateText = ReadSideFile(request.TemplatePath);
    // Only a page that says UTF-8 needs its text to be UTF-8.
    const bool saysUtf8 = DeclaresUtf8(templateText);
    if (!saysUtf8) watched.CallOff();
    const std::string delay = AskDelay(options, callbacks);
    if (!toFile) {
      DescriptorOut out(request.OutputDescriptor, outputPath);
      const Composed composed = Compose(source, styleText, templateText, options, delay, callbacks,
                                        out, request.EmbedFrom);
      // Already on its way: a page of no version cannot be taken back.
      if (source.Changed()) ThrowChanged(source);
      TellComposed(composed, callbacks);
      out.Finish();
    } else {
      for (int reading = 1;; ++reading) {
        AtomicFile page(outputPath);
        page.Check();  // a page that cannot be written is not composed
        FileOut out(page);
        const Composed composed = Compose(source, styleText, templateText, options, delay,
                                          callbacks, out, request.EmbedFrom);
        // The two readings must have seen one text (an editor may save in
        // place meanwhile): otherwise the page is made again from the
        // text as it is now, a few times at most.
        if (source.Changed()) {
          if (reading == kReadings) ThrowChanged(source);
          page.Abort();
          source.Rewind();
          watched.Restart(saysUtf8);
          if (!source.Has(5)) ThrowChanged(source);  // now too short for a page
          continue;
        }
        TellComposed(composed, callbacks);
        page.Finish();
        // The caller's last chance to stop the build before the page takes
        // the old one's place.
        if (callbacks.ProcessMessages) callbacks.ProcessMessages();
        backupTrouble = CommitPage(
            page, outputPath, {request.FolderWait, callbacks.ProcessMessages, callbacks.Waiting});
        break;
      }
    }
    result.Status = "Done : " + outputPath;
    if (saysUtf8) result.FirstNonUtf8Line = watched.FirstBad();
  } catch (const FileError& error) {
    busy(false);
    return fail(error.what(), error.Errno());
  } catch (const std::bad_alloc&) {
    busy(false);
    return fail(noMemory, 0);
  } catch (...) {
    busy(false);
    throw;
  }
  // The page is in; the note waits for no lock.
  if (!backupTrouble.empty() && callbacks.ShowNote) callbacks.ShowNote(backupTrouble);
  busy(false);

  // Keys holding a line break or "=" cannot be read back from the settings
  // file: such a file's options are not remembered.
  if (request.Settings && !WriteFileOptions(*request.Settings, request.BaseName, options))
    result.OptionsNotRemembered = true;
  result.Outcome = BuildOutcome::Done;
  return result;
}

}  // namespace glenvor