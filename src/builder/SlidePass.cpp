#include "builder/SlidePass.h"

#include <bit>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// True when `p` starts "</script" in any letter case or "<!--": either one
// inside a script string would end the page's script element or change how
// the HTML parser reads the rest of it.
bool BreaksScript(const char* p, const char* end) {
  if (end - p >= 4 && p[1] == '!' && p[2] == '-' && p[3] == '-') return true;
  if (end - p < 8 || p[1] != '/') return false;
  // Setting the 0x20 bit lowers an ASCII letter and turns no other byte
  // into one of these letters.
  static constexpr char kName[] = "script";
  for (int i = 0; i < 6; ++i)
    if ((p[2 + i] | 0x20) != kName[i]) return false;
  return true;
}

#if defined(__SSE2__)
// The bytes of the sixteen at `at` that may need escaping, one bit each: a
// quote, a backslash, or a '<' that BreaksScript must look at. Tags are
// common in slide text, so a '<' counts only when "/s" (any case) or "!-"
// follows it within the sixteen; in the last two it always counts.
[[gnu::always_inline]] inline unsigned EscapeBits(const char* at) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const auto bits = [](__m128i match) { return static_cast<unsigned>(_mm_movemask_epi8(match)); };
  const auto is = [&x](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
  const unsigned escapes = bits(_mm_or_si128(is('"'), is('\\')));
  unsigned opens = bits(is('<'));
  if (opens) {
    const unsigned s =
        bits(_mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('s')));
    opens &=
        ((bits(is('/')) >> 1) & (s >> 2)) | ((bits(is('!')) >> 1) & (bits(is('-')) >> 2)) | 0xC000u;
  }
  return escapes | opens;
}
#endif

// Backslashes doubled and double quotes escaped, so the slide shows every
// character as typed; "</script" becomes "<\/script" and "<!--" becomes
// "<\!--", which read back the same in the script. One pass does all,
// because no escape produces a character another one looks for.
void PutEscaped(ScriptText& out, std::string_view text) {
  const char* run = text.data();
  const char* const end = run + text.size();
  const auto escape = [&](const char* p) {
    if (*p == '<') {
      if (!BreaksScript(p, end)) return;
      ++p;  // the backslash goes after the '<'
    }
    out.Put(std::string_view(run, static_cast<std::size_t>(p - run)));
    out.Put('\\');
    run = p;  // the character itself goes out with the next run
  };
#if defined(__SSE2__)
  if (text.size() >= 16) {
    // The hits of each block in order, without scanning anew after each.
    const char* block = text.data();
    for (; end - block >= 16; block += 16)
      for (unsigned mask = EscapeBits(block); mask; mask &= mask - 1)
        escape(block + std::countr_zero(mask));
    if (block != end) {
      // The last sixteen bytes, without those already looked at.
      const char* const last = end - 16;
      for (unsigned mask = EscapeBits(last) & (~0u << (block - last)); mask; mask &= mask - 1)
        escape(last + std::countr_zero(mask));
    }
    out.Put(std::string_view(run, static_cast<std::size_t>(end - run)));
    return;
  }
#endif
  for (const char* p = FindAny(run, end, '"', '\\', '<'); p != end;
       p = FindAny(p + 1, end, '"', '\\', '<'))
    escape(p);
  out.Put(std::string_view(run, static_cast<std::size_t>(end - run)));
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

std::string ScriptEscaped(std::string_view text) {
  ScriptText out;
  out.Reserve(2 * text.size());
  PutEscaped(out, text);
  return std::string(out.View());
}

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
