#include "builder/SlideScript.h"

#include <string_view>
#include <type_traits>

#include "util/TextUtil.h"

namespace glenvor {

namespace {

constexpr std::string_view kSeparator = "------";

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The title held by one heading line, if the line holds a complete pair.
// The opening tag is looked for in upper case first, then in lower case;
// the closing tag likewise, in the trimmed text after the opening tag.
bool TitleOfHeadingLine(std::string_view line, std::string& title) {
  std::size_t open = line.find("<H1>");
  if (open == std::string_view::npos) open = line.find("<h1>");
  if (open == std::string_view::npos) return false;
  const std::string rest = Trim(line.substr(open + 4));
  std::size_t close = rest.find("</H1>");
  if (close == std::string::npos) close = rest.find("</h1>");
  if (close == std::string::npos) return false;
  title.assign(rest, 0, close);
  return true;
}

// Appends text to a script string: backslashes doubled and double quotes
// escaped, so the slide shows every character as typed. One pass does both
// because neither escape produces the other's character.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\\') {
      out.append(text.data() + from, i - from);
      out += '\\';
      out += c;
      from = i + 1;
    }
  }
  out.append(text.data() + from, text.size() - from);
}

class SlidePass {
 public:
  explicit SlidePass(SlideScript& script) : script_(script) {}

  void Line(const std::string& line) {
    if (line.empty()) {
      Close();
    } else if (!open_) {
      Open(line);
    } else {
      Content(line);
    }
  }

  void Close() {
    if (!open_) return;
    if (bulleted_) text_ += "</ul>";
    else if (numbered_) text_ += "</ol>";
    bulleted_ = numbered_ = false;
    text_ += "\";";
    // An exact-size copy: the working buffer keeps its capacity for the
    // next slide and no slide carries spare room into the page.
    script_.PaneLines.emplace_back(text_);
    open_ = false;
  }

 private:
  void Open(const std::string& line) {
    ++script_.PaneCount;
    text_.clear();
    text_ += "var pane";
    text_ += std::to_string(script_.PaneCount);
    text_ += " = \"<h2>";
    AppendEscaped(text_, line);
    text_ += "</h2>";
    // The first "</h2>" of the slide lies within what was just written;
    // content only ever grows the text behind it.
    firstH2End_ = text_.find("</h2>") + 5;
    open_ = true;
    if (script_.Title.empty()) script_.Title = line;
  }

  void Content(const std::string& line) {
    std::string& c = converted_;
    c.clear();
    const char mark = line[0];
    if (mark == '*' || mark == '+') {
      const bool bullet = mark == '*';
      if (bullet) {
        if (numbered_) c += "</ol>";
        if (!bulleted_) c += "<ul>";
      } else {
        if (bulleted_) c += "</ul>";
        if (!numbered_) c += "<ol>";
      }
      bulleted_ = bullet;
      numbered_ = !bullet;
      c += "<li>";
      c += Trim(std::string_view(line).substr(1));
    } else {
      if (bulleted_) c += "</ul>";
      else if (numbered_) c += "</ol>";
      bulleted_ = numbered_ = false;
      c += line;
    }

    if (c.back() == '/') {
      c.pop_back();
      c += "<p>";
    }

    const bool hasContent = text_.size() != firstH2End_;
    const bool breakLine =
        c[0] != ' ' && hasContent && !bulleted_ && !numbered_ &&
        c.find("</ol>") == std::string::npos &&
        c.find("</ul>") == std::string::npos;

    text_ += ' ';
    if (breakLine) text_ += "<br>";
    AppendEscaped(text_, c);
  }

  SlideScript& script_;
  std::string text_;
  std::string converted_;
  std::size_t firstH2End_ = 0;
  bool open_ = false;
  bool bulleted_ = false;
  bool numbered_ = false;
};

// Lines is either `const Lines` (the caller keeps them) or `Lines` (taken
// over: heading lines are moved, slide lines released once converted).
template <typename SourceLines>
SlideScript Convert(SourceLines& lines,
                    const std::function<void()>& processMessages) {
  constexpr bool takeOver = !std::is_const_v<SourceLines>;
  SlideScript script;
  const long long count = static_cast<long long>(lines.size());

  long long first = count;
  for (long long i = 0; i < count; ++i) {
    auto& line = lines[static_cast<std::size_t>(i)];
    if (StartsWith(line, kSeparator)) {
      first = i + 1;
      break;
    }
    TitleOfHeadingLine(line, script.Title);
    if constexpr (takeOver) script.HeadingLines.push_back(std::move(line));
    else script.HeadingLines.push_back(line);
    // The separator must leave at least three lines for the slides.
    if (i > count - 5) {
      script.HeadingRanOut = true;
      first = i + 1;
      break;
    }
  }

  SlidePass pass(script);
  for (long long i = first; i < count; ++i) {
    if (processMessages) processMessages();
    auto& line = lines[static_cast<std::size_t>(i)];
    pass.Line(line);
    if constexpr (takeOver) std::string().swap(line);
  }
  pass.Close();
  return script;
}

}  // namespace

SlideScript BuildSlideScript(const Lines& sourceLines,
                             const std::function<void()>& processMessages) {
  return Convert(sourceLines, processMessages);
}

SlideScript BuildSlideScript(Lines&& sourceLines,
                             const std::function<void()>& processMessages) {
  SlideScript script = Convert(sourceLines, processMessages);
  Lines().swap(sourceLines);
  return script;
}

}  // namespace glenvor
