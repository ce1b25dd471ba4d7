/*
 * Reads the heading first, then streams the remaining lines through the slide pass into PaneLines.
 */
#include "builder/SlideScript.h"

#include "builder/SlidePass.h"
#include "builder/SlideWriter.h"
#include "util/TextSink.h"

namespace glenvor {

SlideScript BuildSlideScript(const Lines& sourceLines, const std::function<void()>& processMessages,
                             TextCharset charset) {
  SlideScript script;
  LinesSource lines(sourceLines);
  LookaheadSource source(lines);
  ReadHeading(source, script);
  // Each script line gathered whole.
  LinesSink panes(script.PaneLines);
  ScriptWriter writer(panes, charset);
  SlidePass pass(script, writer);
  std::string_view line;
  while (source.Next(line)) {
    // Runs once per slide line, not during the heading.
    if (processMessages) processMessages();
    pass.Line(line);
  }
  // Text that does not end in an empty line leaves its last slide open, its script string
  // unterminated.
  pass.Close();
  return script;
}

}  // namespace glenvor
