#include "builder/Compose.h"

#include <optional>

#include "builder/Embed.h"
#include "builder/Encoding.h"
#include "builder/PageFrame.h"
#include "builder/Placeholders.h"
#include "builder/SlidePass.h"
#include "builder/SlideWriter.h"
#include "builder/Warnings.h"
#include "util/ReplaceStream.h"

namespace glenvor {

namespace {

// Counts what passes on to the page, for the note on a large page.
class CountingOut final : public TextSink {
 public:
  explicit CountingOut(TextSink& out) : out_(out) {}
  void Put(std::string_view piece) override {
    bytes_ += piece.size();
    out_.Put(piece);
  }
  void End() override {
    bytes_ += 2;
    out_.End();
  }
  std::size_t Bytes() const { return bytes_; }

 private:
  TextSink& out_;
  std::size_t bytes_ = 0;
};

}  // namespace

Composed Compose(LookaheadSource& source, const std::string& styleText,
                 const std::string& templateText, const PresentationOptions& options,
                 const std::string& delay, const BuilderCallbacks& callbacks, TextSink& pageOut,
                 const std::optional<std::string>& embedFrom) {
  // Without embedding the page goes straight on, as it always has.
  std::optional<Embedder> embed;
  if (embedFrom) embed.emplace(*embedFrom);
  CountingOut counted(pageOut);
  TextSink& out = embed ? static_cast<TextSink&>(counted) : pageOut;
  // Where each of the page's HTML streams stands.
  HtmlIn templateIn = HtmlIn::Text;
  HtmlIn headingIn = HtmlIn::Text;
  HtmlIn slidesIn = HtmlIn::Text;
  std::string taken;
  // A stop is looked for at every line, the heading's too: a source may be
  // all heading.
  const auto mayStop = [&callbacks] {
    if (callbacks.ProcessMessages) callbacks.ProcessMessages();
  };

  SlideScript script;
  std::size_t headingLines = 0;
  const bool separator = ScanHeading(source, script, [&](std::string_view) {
    mayStop();
    ++headingLines;
  });
  std::string_view line;
  if (script.Title.empty()) {
    while (source.Next(line)) {
      mayStop();
      if (!line.empty()) {
        script.Title = line;
        break;
      }
    }
  }

  const PageCharset charset = PageCharsetOf(templateText);
  // A pane line is a script string: the title goes into it escaped as the
  // slide text around it was (held apart only when that changes it: a
  // title may be long).
  const std::string escapedTitle = NeedsScriptEscape(script.Title, charset.Text)
                                       ? ScriptEscaped(script.Title, charset.Text)
                                       : std::string();
  const std::string& paneTitle = escapedTitle.empty() ? script.Title : escapedTitle;
  // Elsewhere the title is HTML, and may stand in the title element, which
  // only "</title" ends.
  const std::string htmlTitle =
      TitleEndsTitle(script.Title) ? TitleAsHtml(script.Title) : std::string();
  const std::string& pageTitle = htmlTitle.empty() ? script.Title : htmlTitle;

  source.Rewind();
  if (embed) {
    PutTemplate(out, embed->Css(styleText, *embedFrom),
                embed->Html(templateText, templateIn, "\r\n"), options, delay, pageTitle);
  } else {
    PutTemplate(out, styleText, templateText, options, delay, pageTitle);
  }
  for (std::size_t i = 0; i < headingLines && source.Next(line); ++i) {
    mayStop();
    if (embed) {
      taken = embed->Html(line, headingIn, "\r\n");
      line = taken;
    }
    PutLine(out, line, pageTitle);
  }
  if (separator) source.Next(line);
  // The buttons' pictures are the talk's too.
  const auto putFixed = [&](std::string_view fixed) {
    HtmlIn in = HtmlIn::Text;
    if (embed)
      PutPlain(out, embed->Html(fixed, in, ""));
    else
      PutPlain(out, fixed);
  };
  for (const std::string_view fixed : kNavigationStart) putFixed(fixed);
  if (options.ShowAll)
    for (const std::string_view fixed : kShowAllButton) putFixed(fixed);
  for (const std::string_view fixed : kScriptStart) PutPlain(out, fixed);

  // Every slide's script line goes out as it is made, a page line each,
  // the title filled in.
  ReplaceStream panes(std::string(kTitle), &paneTitle, out);
  // Only a page whose charset is not known can be misread; the note then
  // says so where the text shows it could be.
  const bool doubt = charset.Doubt != CharsetDoubt::None;
  ScriptWriter writer(panes, charset.Text, doubt);
  SlidePass pass(script, writer);
  while (source.Next(line)) {
    mayStop();
    // Taken in before the escaping, which then applies to what came in. A
    // style sheet's lines are joined by blanks: a slide is one line.
    if (embed) {
      taken = embed->Html(line, slidesIn, " ");
      line = taken;
    }
    pass.Line(line);
  }
  pass.Close();

  PutPlain(out, kTabStripStart);
  for (int k = 1; k <= script.PaneCount; ++k)
    for (const std::string_view pattern : kTabLines) PutTabLine(out, pattern, k);
  for (const std::string_view fixed : kScriptEnd) PutPlain(out, fixed);
  Composed composed;
  composed.HeadingRanOut = script.HeadingRanOut;
  if (charset.Doubt == CharsetDoubt::Stateful ||
      (doubt && (writer.Misread() || DoubleByteWouldMisread(script.Title))))
    composed.CharsetNote = CharsetWarning(charset);
  if (embed) {
    composed.EmbedNotes = embed->Notes();
    if (counted.Bytes() > kLargeEmbeddedPage)
      composed.EmbedNotes.push_back(LargePageWarning(counted.Bytes()));
  }
  return composed;
}

}  // namespace glenvor
