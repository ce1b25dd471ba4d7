#include "builder/SlidePass.h"

#include <string_view>

#include "util/ByteScan.h"

namespace glenvor {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The title held by one heading line, if the line holds a complete pair.
// The opening tag is looked for in upper case first, then in lower case;
// the closing tag likewise, in the trimmed text after the opening tag.
void TakeTitle(std::string_view line, std::string& title) {
  std::size_t open = line.find("<H1>");
  if (open == std::string_view::npos) open = line.find("<h1>");
  if (open == std::string_view::npos) return;
  // Trimmed in place: a heading line may be long.
  std::string_view rest = line.substr(open + 4);
  while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= 32) rest.remove_prefix(1);
  while (!rest.empty() && static_cast<unsigned char>(rest.back()) <= 32) rest.remove_suffix(1);
  std::size_t close = rest.find("</H1>");
  if (close == std::string_view::npos) close = rest.find("</h1>");
  if (close == std::string_view::npos) return;
  title.assign(rest.substr(0, close));
}

// True when the text holds "</ol>" or "</ul>".
bool HoldsListEnd(std::string_view text) {
  const char* const end = text.data() + text.size();
  for (const char* p = FindAny(text.data(), end, '<'); end - p >= 5; p = FindAny(p + 1, end, '<')) {
    if (p[1] == '/' && (p[2] == 'o' || p[2] == 'u') && p[3] == 'l' && p[4] == '>') return true;
  }
  return false;
}

}  // namespace

bool ScanHeading(LookaheadSource& source, SlideScript& script,
                 const std::function<void(std::string_view line)>& onLine) {
  std::string_view line;
  while (source.Next(line)) {
    if (StartsWith(line, "------")) return true;
    TakeTitle(line, script.Title);
    onLine(line);
    // The separator must leave at least three lines for the slides: a heading
    // line followed by fewer than four lines ends the heading.
    if (!source.Has(4)) {
      script.HeadingRanOut = true;
      return false;
    }
  }
  return false;
}

void ReadHeading(LookaheadSource& source, SlideScript& script) {
  ScanHeading(source, script,
              [&script](std::string_view line) { script.HeadingLines.emplace_back(line); });
}

void SlidePass::Line(std::string_view line) {
  if (line.empty())
    Close();
  else if (!open_)
    Open(line);
  else
    Content(line);
}

void SlidePass::Close() {
  if (!open_) return;
  events_.EndSlide(list_);
  list_ = ListKind::None;
  open_ = false;
}

void SlidePass::Open(std::string_view line) {
  ++script_.PaneCount;
  events_.Slide(script_.PaneCount, line);
  // A heading that holds "</h2>" itself reads as a heading with content
  // after it.
  hasContent_ = line.find("</h2>") != std::string_view::npos;
  open_ = true;
  if (script_.Title.empty()) script_.Title = line;
}

// A line that starts with '*' or '+' is an item of a bulleted or a numbered
// list; any other line ends the list that is open.
void SlidePass::Content(std::string_view line) {
  SlideLine out;
  const char mark = line[0];
  if (mark == '*' || mark == '+') {
    const ListKind kind = mark == '*' ? ListKind::Bullets : ListKind::Numbers;
    if (list_ != kind) {
      out.Closes = list_;
      out.Opens = kind;
    }
    out.Item = true;
    list_ = kind;
    // The item's text without the codes 0 to 32 at either end.
    std::string_view body = line.substr(1);
    while (!body.empty() && static_cast<unsigned char>(body.front()) <= 32) body.remove_prefix(1);
    while (!body.empty() && static_cast<unsigned char>(body.back()) <= 32) body.remove_suffix(1);
    out.Body = body;
  } else {
    out.Closes = list_;
    list_ = ListKind::None;
    out.Body = line;
  }

  // Paragraph: a final '/' becomes the end of a paragraph. The line as
  // written ends with the body, or with list tags when the body is empty
  // (and those never end in '/').
  out.Paragraph = !out.Body.empty() && out.Body.back() == '/';
  if (out.Paragraph) out.Body.remove_suffix(1);

  // A plain line after anything else in the slide goes on a line of its
  // own, unless it starts with a blank or holds the end of a list.
  if (out.Closes == ListKind::None && !out.Item && hasContent_) {
    const char first = !out.Body.empty() ? out.Body.front() : '<';
    out.Break = first != ' ' && !HoldsListEnd(out.Body);
  }
  hasContent_ = true;
  events_.Line(out);
}

}  // namespace glenvor
