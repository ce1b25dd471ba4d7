#include "builder/Presentation.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <optional>
#include <utility>

#include "builder/ByteScan.h"
#include "builder/Encoding.h"
#include "builder/SlidePass.h"
#include "util/AtomicFile.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/ReplaceStream.h"
#include "util/TempFiles.h"

namespace glenvor {

namespace {

constexpr const char* kNotEnoughText = "Not enough text to create a presentation from";
constexpr const char* kAllHeading =
    "This seems to be all heading!|Expecting six hyphens between heading "
    "and slide 1";
constexpr std::string_view kTitle = "@TITLE@";
constexpr const char* kBackupTrouble = "Trouble making a backup for ";

// The source passed on unchanged, noting the first line that is not UTF-8.
// Lines are looked at until that is found or the check is called off.
class Utf8Watch final : public LineSource {
 public:
  explicit Utf8Watch(LineSource& in) : in_(in) {}
  bool Next(std::string_view& line) override {
    if (!in_.Next(line)) return false;
    ++count_;
    if (checking_ && !IsUtf8(line)) {
      firstBad_ = count_;
      checking_ = false;
    }
    return true;
  }
  bool CanRewind() const override { return in_.CanRewind(); }
  // The lines are counted again from the first; a line found already stays
  // found (it is the same line).
  void Rewind() override {
    in_.Rewind();
    count_ = 0;
  }
  std::optional<FileId> Identity() const override { return in_.Identity(); }
  void CallOff() { checking_ = false; }
  std::size_t FirstBad() const { return firstBad_; }

 private:
  LineSource& in_;
  std::size_t count_ = 0;
  std::size_t firstBad_ = 0;
  bool checking_ = true;
};

// `path` as one word for a shell command line.
std::string ShellWord(std::string path) {
  // A name that starts with '-' would be read as an option.
  if (!path.empty() && path.front() == '-') path.insert(0, "./");
  constexpr const char* kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/+-,:@%=";
  if (!path.empty() && path.find_first_not_of(kPlain) == std::string::npos) return path;
  return "'" + ReplaceAll(path, "'", "'\\''") + "'";
}

// Where the page goes, line by line.
class PageOut {
 public:
  virtual ~PageOut() = default;
  virtual void Append(std::string_view piece) = 0;
  virtual void EndLine() = 0;
};

class LinesOut : public PageOut {
 public:
  explicit LinesOut(Lines& lines) : lines_(lines) {}
  void Append(std::string_view piece) override { line_ += piece; }
  void EndLine() override {
    lines_.push_back(std::move(line_));
    line_ = std::string();
  }

 private:
  Lines& lines_;
  std::string line_;
};

// The page streamed into its file.
class FileOut : public PageOut {
 public:
  explicit FileOut(AtomicFile& file) : file_(file) {}
  void Append(std::string_view piece) override { file_.Append(piece); }
  void EndLine() override { file_.Append("\r\n"); }

 private:
  AtomicFile& file_;
};

// The page written straight to an open descriptor, such as standard output,
// in large blocks.
class DescriptorOut : public PageOut {
 public:
  DescriptorOut(int fd, const std::string& name) : fd_(fd), name_(name) {}
  void Append(std::string_view piece) override {
    buffer_ += piece;
    if (buffer_.size() >= kBlock) Flush();
  }
  void EndLine() override { Append("\r\n"); }
  // Throws FileError "Cannot create file <name>" with the errno of the
  // first failed write.
  void Finish() {
    Flush();
    if (error_ != 0) throw FileError("Cannot create file " + name_, error_);
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{256} * 1024;

  void Flush() {
    if (error_ == 0) error_ = WriteAll(fd_, buffer_);
    buffer_.clear();
  }

  int fd_;
  const std::string& name_;
  std::string buffer_;
  int error_ = 0;
};

// One page line with every "@TITLE@" replaced by the title.
void PutLine(PageOut& out, std::string_view line, std::string_view title) {
  std::size_t from = 0;
  for (std::size_t p = line.find(kTitle); p != std::string_view::npos;
       p = line.find(kTitle, from)) {
    out.Append(line.substr(from, p - from));
    out.Append(title);
    from = p + kTitle.size();
  }
  out.Append(line.substr(from));
  out.EndLine();
}

// A generated line that holds no placeholder.
void PutPlain(PageOut& out, std::string_view line) {
  out.Append(line);
  out.EndLine();
}

// The template's text cut into page lines where SplitLines would cut it: at
// CR LF, a lone CR or a lone LF, with no empty line for a final break.
class TemplateLines final : public TextSink {
 public:
  explicit TemplateLines(PageOut& out) : out_(out) {}
  void Put(std::string_view text) override {
    while (!text.empty()) {
      if (skipLf_) {
        skipLf_ = false;
        if (text.front() == '\n') {
          text.remove_prefix(1);
          continue;
        }
      }
      const char* const end = text.data() + text.size();
      const std::size_t n =
          static_cast<std::size_t>(FindEither(text.data(), end, '\r', '\n') - text.data());
      if (n > 0) {
        out_.Append(text.substr(0, n));
        open_ = true;
      }
      if (n == text.size()) return;
      out_.EndLine();
      open_ = false;
      skipLf_ = text[n] == '\r';
      text.remove_prefix(n + 1);
    }
  }
  void End() override {
    if (open_) out_.EndLine();
    open_ = false;
  }

 private:
  PageOut& out_;
  bool open_ = false;    // a line has begun and not yet ended
  bool skipLf_ = false;  // the last break was a CR: a LF right after it joins it
};

// The template with its placeholders filled, streamed into the page: a
// template that repeats a long style many times makes a page far larger
// than memory. The fills come in this order, each over the text the one
// before it left: the style (so the placeholders after it are filled inside
// the style too), the delay and the automatic sequence, the two colours;
// last the title, in every line (neither the title nor its placeholder
// holds a line break, so filling it before the text is cut into lines is
// the same).
void PutTemplate(PageOut& out, const std::string& styleText, const std::string& templateText,
                 const PresentationOptions& options, const std::string& delay,
                 const std::string& title) {
  TemplateLines lines(out);
  ReplaceStream titled(std::string(kTitle), title, lines);
  ReplaceStream slideColour("@SCLR@", ColorToHtml(options.SlideColor), titled);
  ReplaceStream tabColour("@TCLR@", ColorToHtml(options.TabColor), slideColour);
  // On: "@AUTO@" goes, then "@DELAY@" is the delay. Off: "@DELAY@" is 0,
  // then "@AUTO@" turns the rest of its line into a comment.
  const bool on = options.Auto;
  ReplaceStream second(on ? "@DELAY@" : "@AUTO@", on ? delay : "//", tabColour);
  ReplaceStream first(on ? "@AUTO@" : "@DELAY@", on ? "" : "0", second);
  ReplaceStream style("@STYLE@", styleText, first);
  style.Put(templateText);
  style.End();
}

// The page from top to bottom, from two readings of the source. The first
// finds where the heading ends and the title (a heading without one takes
// the first slide's heading line), so that the page can then be written in
// one go while the source is read again: nothing of the source is held,
// however long its heading.
void Compose(LookaheadSource& source, const std::string& styleText, const std::string& templateText,
             const PresentationOptions& options, const BuilderCallbacks& callbacks, PageOut& out) {
  std::string delay;
  if (options.Auto) {
    const std::string initial = "10";
    const std::string answer =
        callbacks.PromptValue
            ? callbacks.PromptValue("Delay", "Delay in seconds between slides", initial)
            : initial;
    delay = IntToStr(ReadDelay(answer));
  }

  SlideScript script;
  std::size_t headingLines = 0;
  const bool separator =
      ScanHeading(source, script, [&headingLines](std::string_view) { ++headingLines; });
  std::string_view line;
  if (script.Title.empty()) {
    while (source.Next(line)) {
      if (!line.empty()) {
        script.Title = line;
        break;
      }
    }
  }

  // A pane line is a script string: the title goes into it escaped as the
  // slide text around it was.
  const std::string paneTitle = ScriptEscaped(script.Title);

  source.Rewind();
  PutTemplate(out, styleText, templateText, options, delay, script.Title);
  for (std::size_t i = 0; i < headingLines && source.Next(line); ++i)
    PutLine(out, line, script.Title);
  if (separator) source.Next(line);
  PutPlain(out, "<table border=0><tr><td>");
  PutPlain(out,
           "<div width=110 class=next onclick='bumpix()'><img "
           "src='next.jpg'></div>");
  PutPlain(out, "</td><td>");
  PutPlain(out,
           "<div width=110 class=next onclick='previousix()'><img "
           "src='prev.jpg'></div>");
  if (options.ShowAll) {
    PutPlain(out, "</td><td>");
    PutPlain(out,
             "<div width=110 class=next onclick='showAllAtOnce()'><img "
             "src='showall.jpg'></div>");
  }
  PutPlain(out, "</td></tr></table>");
  for (int i = 0; i < 7; ++i) PutPlain(out, "");
  PutPlain(out, R"(<form name="tabform" method="post" action="somepage">)");
  PutPlain(out, R"(<script type="text/javascript">)");

  // Every slide's script line goes out as soon as its slide is closed.
  SlidePass pass(script, [&](std::string_view pane) { PutLine(out, pane, paneTitle); });
  while (source.Next(line)) {
    if (callbacks.ProcessMessages) callbacks.ProcessMessages();
    pass.Line(line);
  }
  pass.Close();

  PutPlain(out, "var ts = new tabstrip();");
  std::string tab;
  for (int k = 1; k <= script.PaneCount; ++k) {
    const std::string n = std::to_string(k);
    tab.assign("var t").append(n).append(" = new tab(\"").append(n).append("\",pane");
    tab.append(n).append(");");
    PutPlain(out, tab);
    tab.assign("ts.add(t").append(n).append(");");
    PutPlain(out, tab);
  }
  PutPlain(out, "ts.write();");
  PutPlain(out, "</script>");
  PutPlain(out, "</form>");

  if (script.HeadingRanOut && callbacks.ShowAlert) callbacks.ShowAlert(kAllHeading);
}

std::string BackupPath(const std::string& path) { return ChangeFileExt(path, ".BAK"); }

// The old page kept as the backup. Before the new page takes its place, the
// old one is linked under a temporary name beside it; that link is renamed
// over the backup only once the new page is in. So a page stands at the
// path at every moment, and a build that fails leaves the page and the
// older backup as they were. Where the file system has no hard links, the
// old page is moved to the backup instead, and moved back should the new
// page fail.
class OldPage {
 public:
  explicit OldPage(const std::string& path);
  ~OldPage();
  OldPage(const OldPage&) = delete;
  OldPage& operator=(const OldPage&) = delete;
  // The new page is in: the backup takes the old page. False when it could
  // not be made.
  bool Keep();

 private:
  enum class State { NoPage, Linked, Moved, Failed };

  std::string path_;
  std::string backup_;
  std::string aside_;
  TempRegistration registration_;
  State state_ = State::NoPage;
  bool kept_ = false;
};

OldPage::OldPage(const std::string& path) : path_(path), backup_(BackupPath(path)) {
  if (!FileExists(path)) return;
  // The file a link stands for, not the link.
  aside_ = LinkTemporary(path, FolderOf(path), ExtractFileName(path), registration_);
  if (!aside_.empty())
    state_ = State::Linked;
  else
    state_ = ::rename(path.c_str(), backup_.c_str()) == 0 ? State::Moved : State::Failed;
}

OldPage::~OldPage() {
  if (kept_) return;
  if (state_ == State::Linked) ::unlink(aside_.c_str());
  if (state_ == State::Moved) ::rename(backup_.c_str(), path_.c_str());
}

bool OldPage::Keep() {
  kept_ = true;
  if (state_ != State::Linked) return state_ != State::Failed;
  const bool renamed = ::rename(aside_.c_str(), backup_.c_str()) == 0;
  // Gone after the rename, unless the backup already was another name of
  // the old page: the rename then leaves both names.
  ::unlink(aside_.c_str());
  registration_.Release();
  return renamed;
}

// Puts the finished page in place and keeps the old one as the backup;
// false when the backup could not be made. Builds into one folder take
// turns here, so a build that ran alongside another keeps the other's page
// as its backup.
bool CommitPage(AtomicFile& page, const std::string& path) {
  const FolderLock lock(FolderOf(path));
  OldPage old(path);
  page.Commit();
  return old.Keep();
}

// A page that would replace its own source, or whose backup would, is not
// built: the text would be lost. Any name of the file counts.
void RefuseOwnSource(const std::optional<FileId>& source, const std::string& path) {
  if (!source) return;
  if (const auto page = IdOf(path); page && *page == *source)
    throw FileError("Cannot create file " + path + " (it is the source file)");
  const std::string backup = BackupPath(path);
  if (const auto old = IdOf(backup); old && *old == *source)
    throw FileError("Cannot create file " + path + " (its backup " + backup +
                    " is the source file)");
}

}  // namespace

std::string NotUtf8Message(const std::string& sourcePath, std::size_t line) {
  std::string convert = "iconv -f latin1 -t utf-8";
  if (!sourcePath.empty()) convert += " " + ShellWord(sourcePath) + " > new.txt";
  return "The text is not UTF-8 (first at line " + std::to_string(line) +
         "),|but the template declares the page UTF-8, so accented letters will show "
         "wrong.|Convert it with: " +
         convert;
}

std::int32_t ReadDelay(std::string_view answer) { return StrToIntDef(answer, 10); }

Lines ComposePage(const Lines& sourceLines, const std::string& styleText,
                  const std::string& templateText, const PresentationOptions& options,
                  const BuilderCallbacks& callbacks) {
  LinesSource lines(sourceLines);
  LookaheadSource source(lines);
  Lines page;
  LinesOut out(page);
  Compose(source, styleText, templateText, options, callbacks, out);
  return page;
}

std::string ReadSideFile(const std::string& name) {
  return JoinLines(SplitLines(ReadFileBytes(name)));
}

void BackupFile(const std::string& path, const std::function<void(const std::string&)>& showNote) {
  OldPage old(path);
  if (!old.Keep() && showNote) showNote(kBackupTrouble + path);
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
  const std::string noMemory = "Cannot create file " + outputPath + " (not enough memory)";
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
  bool backupKept = true;
  try {
    const bool toFile = request.OutputDescriptor < 0;
    if (toFile) {
      std::optional<FileId> sourceId = source.Identity();
      if (!sourceId) sourceId = IdOf(request.SourcePath);
      RefuseOwnSource(sourceId, outputPath);
    }
    const std::string styleText = ReadSideFile(request.StylePath);
    const std::string templateText = ReadSideFile(request.TemplatePath);
    // Only a page that says UTF-8 needs its text to be UTF-8.
    const bool saysUtf8 = DeclaresUtf8(templateText);
    if (!saysUtf8) watched.CallOff();
    if (!toFile) {
      DescriptorOut out(request.OutputDescriptor, outputPath);
      Compose(source, styleText, templateText, options, callbacks, out);
      out.Finish();
    } else {
      AtomicFile page(outputPath);
      page.Check();  // a page that cannot be written is not composed
      FileOut out(page);
      Compose(source, styleText, templateText, options, callbacks, out);
      page.Finish();
      // The caller's last chance to stop the build before the page takes
      // the old one's place.
      if (callbacks.ProcessMessages) callbacks.ProcessMessages();
      backupKept = CommitPage(page, outputPath);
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
  if (!backupKept && callbacks.ShowNote) callbacks.ShowNote(kBackupTrouble + outputPath);
  busy(false);

  // Keys holding a line break would write lines of their own into the
  // settings file: such a file's options are not remembered.
  if (request.Settings && !WriteFileOptions(*request.Settings, request.BaseName, options))
    result.OptionsNotRemembered = true;
  result.Outcome = BuildOutcome::Done;
  return result;
}

}  // namespace glenvor
