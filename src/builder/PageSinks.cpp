#include "builder/PageSinks.h"

namespace glenvor {

// One page line with every "@TITLE@" replaced by the title.
void PutLine(TextSink& out, std::string_view line, std::string_view title) {
  std::size_t from = 0;
  for (std::size_t p = line.find(kTitle); p != std::string_view::npos;
       p = line.find(kTitle, from)) {
    out.Put(line.substr(from, p - from));
    out.Put(title);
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

}  // namespace glenvor
