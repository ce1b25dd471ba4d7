#include "builder/Compose.h"

#include "builder/Encoding.h"
#include "builder/PageFrame.h"
#include "builder/Placeholders.h"
#include "builder/SlidePass.h"
#include "builder/SlideWriter.h"
#include "builder/Warnings.h"

namespace glenvor {

Composed Compose(LookaheadSource& source, const std::string& styleText,
                 const std::string& templateText, const PresentationOptions& options,
                 const std::string& delay, const BuilderCallbacks& callbacks, PageOut& out) {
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
  PutTemplate(out, styleText, templateText, options, delay, pageTitle);
  for (std::size_t i = 0; i < headingLines && source.Next(line); ++i) {
    mayStop();
    PutLine(out, line, pageTitle);
  }
  if (separator) source.Next(line);
  for (const std::string_view fixed : kNavigationStart) PutPlain(out, fixed);
  if (options.ShowAll)
    for (const std::string_view fixed : kShowAllButton) PutPlain(out, fixed);
  for (const std::string_view fixed : kScriptStart) PutPlain(out, fixed);

  // Every slide's script line goes out as it is made.
  PagePanes panes(out, paneTitle);
  // Only a page whose charset is not known can be misread; the note then
  // says so where the text shows it could be.
  const bool doubt = charset.Doubt != CharsetDoubt::None;
  ScriptWriter writer(panes, charset.Text, doubt);
  SlidePass pass(script, writer);
  while (source.Next(line)) {
    mayStop();
    pass.Line(line);
  }
  pass.Close();

  PutPlain(out, kTabStripStart);
  for (int k = 1; k <= script.PaneCount; ++k)
    for (const std::string_view pattern : kTabLines) PutPlain(out, TabLine(pattern, k));
  for (const std::string_view fixed : kScriptEnd) PutPlain(out, fixed);
  Composed composed;
  composed.HeadingRanOut = script.HeadingRanOut;
  if (charset.Doubt == CharsetDoubt::Stateful ||
      (doubt && (writer.Misread() || DoubleByteWouldMisread(script.Title))))
    composed.CharsetNote = CharsetWarning(charset);
  return composed;
}

}  // namespace glenvor
