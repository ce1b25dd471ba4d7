/*
 * Writes page lines into a TextSink in pieces, cut around their placeholders, so a filled line is
 * never built whole; each call ends exactly one line.
 */
#include "builder/PageSinks.h"

#include <charconv>

namespace glenvor {

// One page line with every "@TITLE@" replaced by the title.
void PutLine(TextSink& out, std::string_view line, std::string_view title) {
  std::size_t from = 0;
  for (std::size_t p = line.find(kTitle); p != std::string_view::npos;
       p = line.find(kTitle, from)) {
    out.Put(line.substr(from, p - from));
    out.Put(title);
    // The search resumes in `line`, not in the text put out, so a title that itself holds
    // "@TITLE@" is not filled again.
    from = p + kTitle.size();
  }
  out.Put(line.substr(from));
  out.End();
}

// A generated line that holds no placeholder.
void PutPlain(TextSink& out, std::string_view line) {
  out.Put(line);
  out.End();
}

void PutTabLine(TextSink& out, std::string_view pattern, int number) {
  char digits[16];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
  const std::string_view text(digits, static_cast<std::size_t>(written.ptr - digits));
  std::size_t from = 0;
  for (std::size_t p = pattern.find('#'); p != std::string_view::npos;
       p = pattern.find('#', from)) {
    out.Put(pattern.substr(from, p - from));
    out.Put(text);
    // For "ts.add(t#);" and 12 the pieces are "ts.add(t", "12" and, after the loop, ");".
    from = p + 1;
  }
  out.Put(pattern.substr(from));
  out.End();
}

}  // namespace glenvor
