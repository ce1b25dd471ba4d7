#include "builder/SlidePass.h"

#include <cstring>
#include <string_view>

#include "builder/ByteScan.h"
#include "util/TextUtil.h"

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
  const std::string rest = Trim(line.substr(open + 4));
  std::size_t close = rest.find("</H1>");
  if (close == std::string::npos) close = rest.find("</h1>");
  if (close == std::string::npos) return;
  title.assign(rest, 0, close);
}

// Appends text to a script string: backslashes doubled and double quotes
// escaped, so the slide shows every character as typed. One pass does both
// because neither escape produces the other's character. The caller has
// reserved room for twice the text.
void PutEscaped(ScriptText& out, std::string_view text) {
  const char* run = text.data();
  const char* const end = run + text.size();
  for (const char* p = FindEither(run, end, '"', '\\'); p != end;
       p = FindEither(p + 1, end, '"', '\\')) {
    out.Put(std::string_view(run, static_cast<std::size_t>(p - run)));
    out.Put('\\');
    run = p;  // the character itself goes out with the next run
  }
  out.Put(std::string_view(run, static_cast<std::size_t>(end - run)));
}

// True when the text holds "</ol>" or "</ul>".
bool HoldsListEnd(std::string_view text) {
  const char* const end = text.data() + text.size();
  for (const char* p = FindEither(text.data(), end, '<', '<'); end - p >= 5;
       p = FindEither(p + 1, end, '<', '<')) {
    if (p[1] == '/' && (p[2] == 'o' || p[2] == 'u') && p[3] == 'l' && p[4] == '>') return true;
  }
  return false;
}

}  // namespace

void ReadHeading(LookaheadSource& source, SlideScript& script) {
  std::string_view line;
  while (source.Next(line)) {
    if (StartsWith(line, "------")) return;
    TakeTitle(line, script.Title);
    script.HeadingLines.emplace_back(line);
    // The separator must leave at least three lines for the slides: a heading
    // line followed by fewer than four lines ends the heading.
    if (!source.Has(4)) {
      script.HeadingRanOut = true;
      return;
    }
  }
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
  if (bulleted_)
    text_.Append("</ul>");
  else if (numbered_)
    text_.Append("</ol>");
  bulleted_ = numbered_ = false;
  text_.Append("\";");
  open_ = false;
  onPane_(text_.View());
}

void SlidePass::Open(std::string_view line) {
  ++script_.PaneCount;
  text_.Clear();
  text_.Append("var pane");
  text_.Append(std::to_string(script_.PaneCount));
  text_.Append(" = \"<h2>");
  text_.Reserve(2 * line.size());
  PutEscaped(text_, line);
  text_.Append("</h2>");
  // The first "</h2>" of the slide lies within what was just written;
  // content only ever grows the text behind it.
  firstH2End_ = text_.View().find("</h2>") + 5;
  open_ = true;
  if (script_.Title.empty()) script_.Title = line;
}

// The converted line C is tags + body (+ "<p>" for a final '/'); it is put
// together straight into the slide's text. The tags are list tags, which
// hold neither a quote nor a backslash, so only the body needs escaping.
void SlidePass::Content(std::string_view line) {
  std::string_view tags;
  std::string_view body;
  const char mark = line[0];
  if (mark == '*' || mark == '+') {
    const bool bullet = mark == '*';
    if (bullet) {
      tags = numbered_ ? "</ol><ul><li>" : bulleted_ ? "<li>" : "<ul><li>";
    } else {
      tags = bulleted_ ? "</ul><ol><li>" : numbered_ ? "<li>" : "<ol><li>";
    }
    bulleted_ = bullet;
    numbered_ = !bullet;
    // The item's text without the codes 0 to 32 at either end.
    body = line.substr(1);
    while (!body.empty() && static_cast<unsigned char>(body.front()) <= 32) body.remove_prefix(1);
    while (!body.empty() && static_cast<unsigned char>(body.back()) <= 32) body.remove_suffix(1);
  } else {
    tags = bulleted_ ? "</ul>" : numbered_ ? "</ol>" : "";
    bulleted_ = numbered_ = false;
    body = line;
  }

  // Paragraph: a final '/' of C becomes "<p>". C ends with the body, or
  // with the tags when the body is empty (and tags never end in '/').
  const bool paragraph = !body.empty() && body.back() == '/';
  if (paragraph) body.remove_suffix(1);

  bool breakLine = false;
  if (!bulleted_ && !numbered_ && tags.empty() && text_.Size() != firstH2End_) {
    // Without tags C is the body (a final '/' turned into "<p>", which
    // neither makes nor breaks a closing list tag).
    const char first = !body.empty() ? body.front() : '<';
    breakLine = first != ' ' && !HoldsListEnd(body);
  }

  text_.Reserve(1 + 4 + tags.size() + 2 * body.size() + 3);
  text_.Put(' ');
  if (breakLine) text_.Put("<br>");
  text_.Put(tags);
  PutEscaped(text_, body);
  if (paragraph) text_.Put("<p>");
}

}  // namespace glenvor
