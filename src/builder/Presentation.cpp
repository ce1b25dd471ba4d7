#include "builder/Presentation.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace glenvor {

namespace {

constexpr const char* kNotEnoughText =
    "Not enough text to create a presentation from";
constexpr const char* kAllHeading =
    "This seems to be all heading!|Expecting six hyphens between heading "
    "and slide 1";
constexpr const char* kTitle = "@TITLE@";

std::string FillTemplate(const std::string& styleText,
                         const std::string& templateText,
                         const PresentationOptions& options,
                         const BuilderCallbacks& callbacks) {
  // @STYLE@ first, so the placeholders below are filled inside the style too.
  std::string text = ReplaceAll(templateText, "@STYLE@", styleText);
  if (options.Auto) {
    const std::string initial = "10";
    const std::string answer =
        callbacks.PromptValue
            ? callbacks.PromptValue("Delay", "Delay in seconds between slides",
                                    initial)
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

template <typename Source>
Lines Compose(Source&& sourceLines, const std::string& styleText,
              const std::string& templateText,
              const PresentationOptions& options,
              const BuilderCallbacks& callbacks) {
  Lines templateLines =
      SplitLines(FillTemplate(styleText, templateText, options, callbacks));

  SlideScript script = BuildSlideScript(std::forward<Source>(sourceLines),
                                        callbacks.ProcessMessages);
  if (script.HeadingRanOut && callbacks.ShowAlert)
    callbacks.ShowAlert(kAllHeading);

  const std::size_t slides = static_cast<std::size_t>(script.PaneCount);
  Lines page;
  page.reserve(templateLines.size() + script.HeadingLines.size() + 7 + 7 +
               3 + script.PaneLines.size() + 2 * slides + 3);
  for (auto& line : templateLines) page.push_back(std::move(line));
  Lines().swap(templateLines);
  for (auto& line : script.HeadingLines) page.push_back(std::move(line));
  Lines().swap(script.HeadingLines);

  page.emplace_back("<table border=0><tr><td>");
  page.emplace_back(
      "<div width=110 class=next onclick='bumpix()'><img src='next.jpg'></div>");
  page.emplace_back("</td><td>");
  page.emplace_back(
      "<div width=110 class=next onclick='previousix()'><img "
      "src='prev.jpg'></div>");
  if (options.ShowAll) {
    page.emplace_back("</td><td>");
    page.emplace_back(
        "<div width=110 class=next onclick='showAllAtOnce()'><img "
        "src='showall.jpg'></div>");
  }
  page.emplace_back("</td></tr></table>");
  for (int i = 0; i < 7; ++i) page.emplace_back();
  page.emplace_back(R"(<form name="tabform" method="post" action="somepage">)");
  page.emplace_back(R"(<script type="text/javascript">)");
  for (auto& line : script.PaneLines) page.push_back(std::move(line));
  Lines().swap(script.PaneLines);
  page.emplace_back("var ts = new tabstrip();");
  for (std::size_t k = 1; k <= slides; ++k) {
    const std::string n = std::to_string(k);
    page.push_back("var t" + n + " = new tab(\"" + n + "\",pane" + n + ");");
    page.push_back("ts.add(t" + n + ");");
  }
  page.emplace_back("ts.write();");
  page.emplace_back("</script>");
  page.emplace_back("</form>");

  // Most lines hold no '@' at all; only those that hold the placeholder are
  // rebuilt.
  for (auto& line : page) {
    if (line.find(kTitle) != std::string::npos)
      line = ReplaceAll(line, kTitle, script.Title);
  }
  return page;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteLines(int fd, const Lines& lines) {
  constexpr std::size_t kChunk = 1 << 20;
  std::string buffer;
  buffer.reserve(kChunk + 2);
  for (const auto& line : lines) {
    if (line.size() >= kChunk) {
      // A huge line goes out as it is rather than through the buffer.
      if (!WriteAll(fd, buffer.data(), buffer.size())) return false;
      buffer.clear();
      if (!WriteAll(fd, line.data(), line.size())) return false;
    } else {
      if (buffer.size() + line.size() > kChunk) {
        if (!WriteAll(fd, buffer.data(), buffer.size())) return false;
        buffer.clear();
      }
      buffer += line;
    }
    buffer += "\r\n";
  }
  return WriteAll(fd, buffer.data(), buffer.size());
}

}  // namespace

std::int32_t ReadDelay(std::string_view answer) {
  return StrToIntDef(answer, 10);
}

Lines ComposePage(const Lines& sourceLines, const std::string& styleText,
                  const std::string& templateText,
                  const PresentationOptions& options,
                  const BuilderCallbacks& callbacks) {
  return Compose(sourceLines, styleText, templateText, options, callbacks);
}

Lines ComposePage(Lines&& sourceLines, const std::string& styleText,
                  const std::string& templateText,
                  const PresentationOptions& options,
                  const BuilderCallbacks& callbacks) {
  return Compose(std::move(sourceLines), styleText, templateText, options,
                 callbacks);
}

std::string ReadSideFile(const std::string& name) {
  return JoinLines(SplitLines(ReadFileBytes(name)));
}

void WritePageFile(const std::string& path, const Lines& lines) {
  const FileError failure("Cannot create file " + path);
  const std::size_t slash = path.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = ExtractFileName(path);

  // A fresh name in the same folder, so the final rename stays on one file
  // system and replaces the page in one step.
  static unsigned serial = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + "." + name + "." + std::to_string(::getpid()) + "-" +
           std::to_string(serial++) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) throw failure;
  }
  if (fd < 0) throw failure;

  const bool written = WriteLines(fd, lines);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw failure;
  }
}

void BackupFile(const std::string& path,
                const std::function<void(const std::string&)>& showNote) {
  if (!FileExists(path)) return;
  const std::string backup = ChangeFileExt(path, ".BAK");
  bool deleted = true;
  if (FileExists(backup)) deleted = ::unlink(backup.c_str()) == 0;
  // Tried even when the old backup stayed: the rename may still replace it.
  const bool renamed = ::rename(path.c_str(), backup.c_str()) == 0;
  if ((!deleted || !renamed) && showNote)
    showNote("Trouble making a backup for " + path);
}

BuildResult BuildPresentation(PresentationRequest request,
                              const BuilderCallbacks& callbacks) {
  BuildResult result;
  if (request.SourceLines.size() < 5) {
    if (callbacks.ShowInfo) callbacks.ShowInfo(kNotEnoughText);
    result.Outcome = BuildOutcome::NotEnoughText;
    return result;
  }

  const auto busy = [&](bool on) {
    if (callbacks.BusyCursor) callbacks.BusyCursor(on);
  };
  busy(true);
  try {
    const std::string styleText = ReadSideFile("style");
    const std::string templateText = ReadSideFile("template");
    {
      const Lines page =
          ComposePage(std::move(request.SourceLines), styleText, templateText,
                      request.Options, callbacks);
      BackupFile(request.OutputPath, callbacks.ShowNote);
      WritePageFile(request.OutputPath, page);
    }
    result.Status = "Done : " + request.OutputPath;
  } catch (const FileError& error) {
    busy(false);
    result.Outcome = BuildOutcome::Failure;
    result.Error = error.what();
    return result;
  } catch (...) {
    busy(false);
    throw;
  }
  busy(false);

  if (KeyValueWriter* settings = request.Settings) {
    const PresentationOptions& o = request.Options;
    settings->WriteBool(request.BaseName + "ShowAll", o.ShowAll);
    settings->WriteBool(request.BaseName + "Auto", o.Auto);
    settings->WriteInteger(request.BaseName + "TabClr",
                           static_cast<std::int32_t>(o.TabColor));
    settings->WriteInteger(request.BaseName + "SlideClr",
                           static_cast<std::int32_t>(o.SlideColor));
  }
  result.Outcome = BuildOutcome::Done;
  return result;
}

}  // namespace glenvor
