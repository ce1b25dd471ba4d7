// Fuzz harness of the builder: source, style and template bytes in, the
// page out, made from the lines in memory, from a file read in small pieces
// and from a pipe. Checks that nothing crashes, that both ways give the same page,
// that the page is laid out as the rules say around what the slide script
// gives, and that the old page becomes the backup with nothing left over.
//
// Input: byte 0 holds the options (bit 0 Show All, bit 1 Auto, bits 2-7
// the file's read size less one), bytes 1-2 and 3-4 the lengths of the
// style and the template (little-endian, cut to what is there), then the
// style, the template and the source.

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "builder/Encoding.h"
#include "builder/LineSource.h"
#include "builder/Placeholders.h"
#include "builder/Presentation.h"
#include "builder/SlidePass.h"
#include "builder/SlideScript.h"
#include "builder/SlideWriter.h"
#include "util/Files.h"
#include "util/LineList.h"
#include "util/TextUtil.h"

using namespace glenvor;

namespace {

struct Input {
  PresentationOptions options;
  std::size_t chunk = 1;
  std::string style, templ, source;
};

Input Split(const std::uint8_t* data, std::size_t size) {
  Input in;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const auto byte = [&rest]() -> unsigned {
    if (rest.empty()) return 0;
    const unsigned b = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    return b;
  };
  const auto part = [&rest](std::size_t length) {
    length = std::min(length, rest.size());
    std::string text(rest.substr(0, length));
    rest.remove_prefix(length);
    return text;
  };
  const unsigned flags = byte();
  in.options.ShowAll = flags & 1;
  in.options.Auto = flags & 2;
  in.options.TabColor = 0x00123456;
  in.chunk = (flags >> 2) + 1;
  const std::size_t styleLength = byte() | byte() << 8;
  const std::size_t templLength = byte() | byte() << 8;
  in.style = part(styleLength);
  in.templ = part(templLength);
  in.source = std::string(rest);
  return in;
}

BuilderCallbacks Callbacks() {
  BuilderCallbacks callbacks;
  callbacks.PromptValue = [](const std::string&, const std::string&, const std::string&) {
    return std::string(" 7");
  };
  return callbacks;
}

// The template's lines by the rules as they are written: each placeholder
// filled over the whole text in turn, then the text cut into lines and the
// title put into each.
Lines TemplateLines(const Input& in, const std::string& title) {
  const std::string style = JoinLines(SplitLines(in.style));
  std::string text = ReplaceAll(JoinLines(SplitLines(in.templ)), "@STYLE@", style);
  if (in.options.Auto) {
    text = ReplaceAll(text, "@AUTO@", "");
    text = ReplaceAll(text, "@DELAY@", "7");
  } else {
    text = ReplaceAll(text, "@DELAY@", "0");
    text = ReplaceAll(text, "@AUTO@", "//");
  }
  text = ReplaceAll(text, "@TCLR@", ColorToHtml(in.options.TabColor));
  text = ReplaceAll(text, "@SCLR@", ColorToHtml(in.options.SlideColor));
  Lines lines = SplitLines(text);
  for (auto& line : lines) line = ReplaceAll(line, "@TITLE@", title);
  return lines;
}

// The page around the slide script, line for line.
void CheckPage(const Lines& page, const Lines& source, const Input& in) {
  // Slide text is escaped for the charset the template declares.
  const TextCharset charset = PageCharsetOf(JoinLines(SplitLines(in.templ))).Text;
  const SlideScript script = BuildSlideScript(source, {}, charset);
  const std::string& title = script.Title;
  // Outside the pane strings a "</title" in the title is written "&lt;/title".
  const std::string htmlTitle = TitleAsHtml(title);
  Lines want = TemplateLines(in, htmlTitle);
  for (const auto& line : script.HeadingLines)
    want.push_back(ReplaceAll(line, "@TITLE@", htmlTitle));
  want.push_back("<table border=0><tr><td>");
  want.push_back("<div width=110 class=next onclick='bumpix()'><img src='next.jpg'></div>");
  want.push_back("</td><td>");
  want.push_back("<div width=110 class=next onclick='previousix()'><img src='prev.jpg'></div>");
  if (in.options.ShowAll) {
    want.push_back("</td><td>");
    want.push_back(
        "<div width=110 class=next onclick='showAllAtOnce()'><img src='showall.jpg'></div>");
  }
  want.push_back("</td></tr></table>");
  for (int i = 0; i < 7; ++i) want.push_back("");
  want.push_back(R"(<form name="tabform" method="post" action="somepage">)");
  want.push_back(R"(<script type="text/javascript">)");
  FUZZ_CHECK(static_cast<int>(script.PaneLines.size()) == script.PaneCount);
  // Inside a slide's script string the title goes in escaped.
  const std::string paneTitle = ScriptEscaped(title, charset);
  for (const auto& pane : script.PaneLines) want.push_back(ReplaceAll(pane, "@TITLE@", paneTitle));
  want.push_back("var ts = new tabstrip();");
  for (int k = 1; k <= script.PaneCount; ++k) {
    const std::string n = std::to_string(k);
    want.push_back("var t" + n + " = new tab(\"" + n + "\",pane" + n + ");");
    want.push_back("ts.add(t" + n + ");");
  }
  want.push_back("ts.write();");
  want.push_back("</script>");
  want.push_back("</form>");
  FUZZ_CHECK(page == want);
}

std::set<std::string> Entries() {
  std::set<std::string> names;
  if (DIR* dir = ::opendir(".")) {
    while (const dirent* e = ::readdir(dir))
      if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
        names.insert(e->d_name);
    ::closedir(dir);
  }
  return names;
}

struct MapStore final : KeyValueStore {
  std::map<std::string, std::string> values;
  bool ReadBool(const std::string& key) override { return values[key] == "TRUE"; }
  std::int32_t ReadIntegerDef(const std::string&, std::int32_t fallback) override {
    return fallback;
  }
  void WriteBool(const std::string& key, bool value) override {
    values[key] = value ? "TRUE" : "FALSE";
  }
  void WriteInteger(const std::string& key, std::int32_t value) override {
    values[key] = std::to_string(value);
  }
};

void WriteFile(const std::string& name, const std::string& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  FUZZ_CHECK(std::fclose(f) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WorkFolder();
  const Input in = Split(data, size);
  const Lines source = SplitLines(in.source);
  const BuilderCallbacks callbacks = Callbacks();

  Lines page;
  if (source.size() >= 5) {
    page = ComposePage(source, JoinLines(SplitLines(in.style)), JoinLines(SplitLines(in.templ)),
                       in.options, callbacks);
    CheckPage(page, source, in);
  }

  // The same build from files, over an old page.
  ::unlink("talk.BAK");
  WriteFile("style", in.style);
  WriteFile("template", in.templ);
  WriteFile("talk.txt", in.source);
  WriteFile("talk.htm", "old page");
  MapStore store;
  FileLineSource file("talk.txt", in.chunk);
  PresentationRequest request;
  request.OutputPath = "talk.htm";
  request.BaseName = "talk";
  request.Options = in.options;
  request.Settings = &store;
  const BuildResult result = BuildPresentation(file, request, callbacks);
  std::set<std::string> names = {"style", "template", "talk.txt", "talk.htm"};
  if (source.size() < 5) {
    FUZZ_CHECK(result.Outcome == BuildOutcome::NotEnoughText);
    FUZZ_CHECK(ReadFileBytes("talk.htm") == "old page");
    FUZZ_CHECK(store.values.empty());
  } else {
    FUZZ_CHECK(result.Outcome == BuildOutcome::Done);
    FUZZ_CHECK(ReadFileBytes("talk.htm") == JoinLines(page));
    FUZZ_CHECK(ReadFileBytes("talk.BAK") == "old page");
    FUZZ_CHECK(store.values.size() == 4);
    names.insert("talk.BAK");
  }
  FUZZ_CHECK(Entries() == names);

  // The same from a pipe, which cannot be read twice.
  int ends[2];
  if (in.source.size() < 65536 && ::pipe(ends) == 0) {
    FUZZ_CHECK(::write(ends[1], in.source.data(), in.source.size()) ==
               static_cast<ssize_t>(in.source.size()));
    ::close(ends[1]);
    FileLineSource pipe(ends[0], "stdin", in.chunk);
    request.OutputPath = "pipe.htm";
    const BuildResult piped = BuildPresentation(pipe, request, callbacks);
    ::close(ends[0]);
    FUZZ_CHECK(piped.Outcome == result.Outcome);
    if (piped.Outcome == BuildOutcome::Done)
      FUZZ_CHECK(ReadFileBytes("pipe.htm") == JoinLines(page));
    ::unlink("pipe.htm");
  }
  return 0;
}
