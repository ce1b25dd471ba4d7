#include "builder/PageSinks.h"

namespace glenvor {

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

}  // namespace glenvor
