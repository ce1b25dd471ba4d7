#include "builder/Presentation.h"

#include <new>
#include <optional>
#include <utility>

#include "builder/Backup.h"
#include "builder/Commit.h"
#include "builder/Compose.h"
#include "builder/Encoding.h"
#include "builder/PageSinks.h"
#include "builder/Utf8Watch.h"
#include "builder/Warnings.h"
#include "util/AtomicFile.h"
#include "util/DescriptorWriter.h"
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

void Busy(const BuilderCallbacks& callbacks, bool on) {
  if (callbacks.BusyCursor) callbacks.BusyCursor(on);
}

// Runs a step of the build; a FileError, or running out of memory (told
// as `noMemory`), becomes the result's failure and false. Running out of
// memory ends a build like any failure: what it had begun is dropped on the
// way out, and every file stays as it was.
template <typename Step>
bool Guarded(BuildResult& result, const std::string& noMemory, const Step& step) {
  const auto fail = [&result](const std::string& error, int number) {
    result.Outcome = BuildOutcome::Failure;
    result.Error = error;
    result.ErrorNumber = number;
  };
  try {
    step();
    return true;
  } catch (const FileError& error) {
    fail(error.what(), error.Errno());
  } catch (const std::bad_alloc&) {
    fail(noMemory, 0);
  }
  return false;
}

// What the page is made of besides the source.
struct PageInputs {
  std::string StyleText;
  std::string TemplateText;
  std::string Delay;
  bool SaysUtf8 = false;  // only a page that says UTF-8 needs its text to be UTF-8
};

// The first step: a page that would be written over its own source or
// through a foreign backup is refused, then the side files are read and
// the delay asked for.
PageInputs ReadInputs(LookaheadSource& source, const PresentationRequest& request,
                      const BuilderCallbacks& callbacks) {
  if (request.OutputDescriptor < 0) {
    std::optional<FileId> sourceId = source.Identity();
    if (!sourceId) sourceId = IdOf(request.SourcePath);
    RefuseOwnSource(sourceId, request.OutputPath);
    RefuseForeignBackup(request.OutputPath);
  }
  PageInputs inputs;
  inputs.StyleText = ReadSideFile(request.StylePath);
  inputs.TemplateText = ReadSideFile(request.TemplatePath);
  inputs.SaysUtf8 = DeclaresUtf8(inputs.TemplateText);
  inputs.Delay = AskDelay(request.Options, callbacks);
  return inputs;
}

// The second step, into the request's descriptor: the page goes out as it
// is made.
void WriteToDescriptor(LookaheadSource& source, const PageInputs& inputs,
                       const PresentationRequest& request, const BuilderCallbacks& callbacks) {
  DescriptorWriter writer(request.OutputDescriptor);
  WriterOut out(writer);
  const Composed composed = Compose(source, inputs.StyleText, inputs.TemplateText, request.Options,
                                    inputs.Delay, callbacks, out, request.EmbedFrom);
  // Already on its way: a page of no version cannot be taken back.
  if (source.Changed()) ThrowChanged(source);
  TellComposed(composed, callbacks);
  if (const int error = writer.Flush(); error != 0)
    throw FileError::CannotCreate(request.OutputPath, error);
}

// The second step, into the page's file: composed into a temporary file,
// then committed in place of the old page. Returns the backup's trouble,
// "" when none.
std::string WriteToFile(LookaheadSource& source, Utf8Watch& watched, const PageInputs& inputs,
                        const PresentationRequest& request, const BuilderCallbacks& callbacks) {
  for (int reading = 1;; ++reading) {
    AtomicFile page(request.OutputPath);
    page.Check();  // a page that cannot be written is not composed
    WriterOut out(page.Out());
    const Composed composed =
        Compose(source, inputs.StyleText, inputs.TemplateText, request.Options, inputs.Delay,
                callbacks, out, request.EmbedFrom);
    // The two readings must have seen one text (an editor may save in
    // place meanwhile): otherwise the page is made again from the text as
    // it is now, a few times at most.
    if (source.Changed()) {
      if (reading == kReadings) ThrowChanged(source);
      page.Abort();
      source.Rewind();
      watched.Restart(inputs.SaysUtf8);
      if (!source.Has(5)) ThrowChanged(source);  // now too short for a page
      continue;
    }
    TellComposed(composed, callbacks);
    page.Finish();
    // The caller's last chance to stop the build before the page takes the
    // old one's place.
    if (callbacks.ProcessMessages) callbacks.ProcessMessages();
    return CommitPage(page, request.OutputPath,
                      {request.FolderWait, callbacks.ProcessMessages, callbacks.Waiting});
  }
}

// The first two steps: the inputs read, then the page written where the
// request says. Returns the backup's trouble, "" when none.
std::string MakePage(LookaheadSource& source, Utf8Watch& watched,
                     const PresentationRequest& request, const BuilderCallbacks& callbacks,
                     BuildResult& result) {
  const PageInputs inputs = ReadInputs(source, request, callbacks);
  if (!inputs.SaysUtf8) watched.CallOff();
  std::string trouble;
  if (request.OutputDescriptor < 0)
    trouble = WriteToFile(source, watched, inputs, request, callbacks);
  else
    WriteToDescriptor(source, inputs, request, callbacks);
  result.Status = "Done : " + request.OutputPath;
  if (inputs.SaysUtf8) result.FirstNonUtf8Line = watched.FirstBad();
  return trouble;
}

// The third step, once the page is in: its options stored. Keys holding a
// line break or "=" cannot be read back from the settings file: such a
// file's options are not remembered.
void RememberOptions(const PresentationRequest& request, BuildResult& result) {
  if (request.Settings && !WriteFileOptions(*request.Settings, request.BaseName, request.Options))
    result.OptionsNotRemembered = true;
}

}  // namespace

Lines ComposePage(const Lines& sourceLines, const std::string& styleText,
                  const std::string& templateText, const PresentationOptions& options,
                  const BuilderCallbacks& callbacks) {
  LinesSource lines(sourceLines);
  LookaheadSource source(lines);
  Lines page;
  LinesSink out(page);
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
  BuildResult result;
  // Made before anything can run out: the message of that failure.
  const std::string noMemory =
      FileError::CannotCreate(request.OutputPath, "not enough memory").what();
  // The source is read twice; one that cannot be (a pipe) keeps what the
  // first reading took.
  std::optional<ReplaySource> replay;
  if (!input.CanRewind()) replay.emplace(input);
  Utf8Watch watched(replay ? static_cast<LineSource&>(*replay) : input);
  LookaheadSource source(watched);
  bool enough = false;
  if (!Guarded(result, noMemory, [&] { enough = source.Has(5); })) return result;
  if (!enough) {
    if (callbacks.ShowInfo) callbacks.ShowInfo(kNotEnoughText);
    result.Outcome = BuildOutcome::NotEnoughText;
    return result;
  }

  Busy(callbacks, true);
  std::string backupTrouble;
  bool made = false;
  try {
    made = Guarded(result, noMemory,
                   [&] { backupTrouble = MakePage(source, watched, request, callbacks, result); });
  } catch (...) {
    Busy(callbacks, false);
    throw;
  }
  // The page is in; the note waits for no lock.
  if (made && !backupTrouble.empty() && callbacks.ShowNote) callbacks.ShowNote(backupTrouble);
  Busy(callbacks, false);
  if (!made) return result;
  RememberOptions(request, result);
  result.Outcome = BuildOutcome::Done;
  return result;
}

}  // namespace glenvor