#include "builder/Placeholders.h"

#include "builder/PageSinks.h"

#include "util/LineSplit.h"
#include "util/ReplaceStream.h"
#include "util/TextUtil.h"

namespace glenvor {

namespace {

// The template's text cut into page lines as SplitLines would cut it.
class TemplateLines final : public TextSink {
 public:
  explicit TemplateLines(TextSink& out) : out_(out) {}
  void Put(std::string_view text) override {
    while (!text.empty()) {
      const LineSplitter::Piece piece = splitter_.Take(text);
      if (!piece.Text.empty()) out_.Put(piece.Text);
      if (piece.Ends) out_.End();
    }
  }
  void End() override {
    if (splitter_.Open()) out_.End();
    splitter_.Reset();
  }

 private:
  TextSink& out_;
  LineSplitter splitter_;
};

// Where "</title" (any letter case) first stands in `text` from `from` on.
std::size_t FindTitleEnd(std::string_view text, std::size_t from) {
  static constexpr std::string_view kEnd = "</title";
  for (std::size_t p = text.find("</", from); p != std::string_view::npos;
       p = text.find("</", p + 1)) {
    if (text.size() - p < kEnd.size()) break;
    bool same = true;
    // Setting the 0x20 bit lowers an ASCII letter and turns no other byte
    // into one of these letters.
    for (std::size_t i = 2; i < kEnd.size() && same; ++i) same = (text[p + i] | 0x20) == kEnd[i];
    if (same) return p;
  }
  return std::string_view::npos;
}

}  // namespace

bool TitleEndsTitle(std::string_view title) {
  return FindTitleEnd(title, 0) != std::string_view::npos;
}

std::string TitleAsHtml(std::string_view title) {
  std::string html;
  std::size_t from = 0;
  for (std::size_t p = FindTitleEnd(title, 0); p != std::string_view::npos;
       p = FindTitleEnd(title, from)) {
    html += title.substr(from, p - from);
    html += "&lt;";
    from = p + 1;
  }
  html += title.substr(from);
  return html;
}

void PutTemplate(TextSink& out, const std::string& styleText, const std::string& templateText,
                 const PresentationOptions& options, const std::string& delay,
                 const std::string& title) {
  TemplateLines lines(out);
  ReplaceStream titled(std::string(kTitle), &title, lines);
  ReplaceStream slideColour("@SCLR@", ColorToHtml(options.SlideColor), titled);
  ReplaceStream tabColour("@TCLR@", ColorToHtml(options.TabColor), slideColour);
  // On: "@AUTO@" goes, then "@DELAY@" is the delay. Off: "@DELAY@" is 0,
  // then "@AUTO@" turns the rest of its line into a comment.
  const bool on = options.Auto;
  ReplaceStream second(on ? "@DELAY@" : "@AUTO@", on ? delay : "//", tabColour);
  ReplaceStream first(on ? "@AUTO@" : "@DELAY@", on ? "" : "0", second);
  ReplaceStream style("@STYLE@", styleText, first);
  style.Put(templateText);
  style.End();
}

}  // namespace glenvor
