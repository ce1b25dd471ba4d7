#include "builder/Presentation.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "builder/Encoding.h"
#include "builder/SlidePass.h"
#include "util/AtomicFile.h"
#include "util/Files.h"
#include "util/Paths.h"

namespace glenvor {

namespace {

constexpr const char* kNotEnoughText = "Not enough text to create a presentation from";
constexpr const char* kAllHeading =
    "This seems to be all heading!|Expecting six hyphens between heading "
    "and slide 1";
constexpr std::string_view kTitle = "@TITLE@";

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
  static constexpr std::size_t kBlock = 256 * 1024;

  void Flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n >= 0)
        done += static_cast<std::size_t>(n);
      else if (errno != EINTR)
        error_ = errno;
    }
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

std::string FillTemplate(const std::string& styleText, const std::string& templateText,
                         const PresentationOptions& options, const BuilderCallbacks& callbacks) {
  // @STYLE@ first, so the placeholders below are filled inside the style too.
  std::string text = ReplaceAll(templateText, "@STYLE@", styleText);
  if (options.Auto) {
    const std::string initial = "10";
    const std::string answer =
        callbacks.PromptValue
            ? callbacks.PromptValue("Delay", "Delay in seconds between slides", initial)
            : initial;
    text = ReplaceAll(text, "@AUTO@", "");
    text = ReplaceAll(text, "@DELAY@", IntToStr(ReadDelay(answer)));
  } else {
    text = ReplaceAll(text, "@DELAY@", "0");
    text = ReplaceAll(text, "@AUTO@", "//");
  }
  text = ReplaceAll(text, "@TCLR@", ColorToHtml(options.TabColor));
  text = ReplaceAll(text, "@SCLR@", ColorToHtml(options.SlideColor));
  return text;
}

// The page from top to bottom. The title is certain once the heading has
// been read and, when the heading gave none, the first slide has begun; the
// lines above the slides wait until then, every slide line goes out as soon
// as its slide is closed.
void Compose(LookaheadSource& source, const std::string& styleText, const std::string& templateText,
             const PresentationOptions& options, const BuilderCallbacks& callbacks, PageOut& out) {
  Lines templateLines = SplitLines(FillTemplate(styleText, templateText, options, callbacks));

  SlideScript script;
  ReadHeading(source, script);

  // A pane line is a script string: the title goes into it escaped as the
  // slide text around it was.
  std::string paneTitle;
  bool topWritten = false;
  const auto writeTop = [&] {
    paneTitle = ScriptEscaped(script.Title);
    for (const auto& line : templateLines) PutLine(out, line, script.Title);
    for (const auto& line : script.HeadingLines) PutLine(out, line, script.Title);
    Lines().swap(templateLines);
    Lines().swap(script.HeadingLines);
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
    topWritten = true;
  };

  // A slide is closed only after it was opened, and opening it settled the
  // title, so the top is out before the first slide line.
  SlidePass pass(script, [&](std::string_view pane) { PutLine(out, pane, paneTitle); });
  if (!script.Title.empty()) writeTop();
  std::string_view line;
  while (source.Next(line)) {
    if (callbacks.ProcessMessages) callbacks.ProcessMessages();
    pass.Line(line);
    if (!topWritten && !script.Title.empty()) writeTop();
  }
  pass.Close();
  if (!topWritten) writeTop();

  PutPlain(out, "var ts = new tabstrip();");
  std::string tab;
  for (int k = 1; k <= script.PaneCount; ++k) {
    const std::string n = std::to_string(k);
    tab = "var t" + n + " = new tab(\"" + n + "\",pane" + n + ");";
    PutPlain(out, tab);
    tab = "ts.add(t" + n + ");";
    PutPlain(out, tab);
  }
  PutPlain(out, "ts.write();");
  PutPlain(out, "</script>");
  PutPlain(out, "</form>");

  if (script.HeadingRanOut && callbacks.ShowAlert) callbacks.ShowAlert(kAllHeading);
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
  if (!FileExists(path)) return;
  const std::string backup = ChangeFileExt(path, ".BAK");
  bool deleted = true;
  if (FileExists(backup)) deleted = ::unlink(backup.c_str()) == 0;
  // Tried even when the old backup stayed.
  const bool renamed = ::rename(path.c_str(), backup.c_str()) == 0;
  if ((!deleted || !renamed) && showNote) showNote("Trouble making a backup for " + path);
}

BuildResult BuildPresentation(PresentationRequest request, const BuilderCallbacks& callbacks) {
  static const Lines kNoLines;
  LinesSource source(request.SourceLines ? *request.SourceLines : kNoLines);
  return BuildPresentation(source, request, callbacks);
}

BuildResult BuildPresentation(LineSource& input, const PresentationRequest& request,
                              const BuilderCallbacks& callbacks) {
  const std::string& outputPath = request.OutputPath;
  const PresentationOptions& options = request.Options;
  BuildResult result;
  Utf8Watch watched(input);
  LookaheadSource source(watched);
  bool enough = false;
  try {
    enough = source.Has(5);
  } catch (const FileError& error) {
    result.Outcome = BuildOutcome::Failure;
    result.Error = error.what();
    result.ErrorNumber = error.Errno();
    return result;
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
  try {
    const std::string styleText = ReadSideFile(request.StylePath);
    const std::string templateText = ReadSideFile(request.TemplatePath);
    // Only a page that says UTF-8 needs its text to be UTF-8.
    const bool saysUtf8 = DeclaresUtf8(templateText);
    if (!saysUtf8) watched.CallOff();
    if (request.OutputDescriptor >= 0) {
      DescriptorOut out(request.OutputDescriptor, outputPath);
      Compose(source, styleText, templateText, options, callbacks, out);
      out.Finish();
    } else {
      AtomicFile page(outputPath);
      FileOut out(page);
      Compose(source, styleText, templateText, options, callbacks, out);
      page.Finish();
      // The old page is kept before the new one takes its place, also when
      // the new one turns out not to be writable.
      BackupFile(outputPath, callbacks.ShowNote);
      page.Commit();
    }
    result.Status = "Done : " + outputPath;
    if (saysUtf8) result.FirstNonUtf8Line = watched.FirstBad();
  } catch (const FileError& error) {
    busy(false);
    result.Outcome = BuildOutcome::Failure;
    result.Error = error.what();
    result.ErrorNumber = error.Errno();
    return result;
  } catch (...) {
    busy(false);
    throw;
  }
  busy(false);

  if (request.Settings) WriteFileOptions(*request.Settings, request.BaseName, options);
  result.Outcome = BuildOutcome::Done;
  return result;
}

}  // namespace glenvor
