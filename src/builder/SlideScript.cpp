#include "builder/SlideScript.h"

#include "builder/SlidePass.h"

namespace glenvor {

SlideScript BuildSlideScript(const Lines& sourceLines,
                             const std::function<void()>& processMessages) {
  SlideScript script;
  LinesSource lines(sourceLines);
  LookaheadSource source(lines);
  ReadHeading(source, script);
  SlidePass pass(script, [&script](std::string_view pane) { script.PaneLines.emplace_back(pane); });
  std::string_view line;
  while (source.Next(line)) {
    if (processMessages) processMessages();
    pass.Line(line);
  }
  pass.Close();
  return script;
}

}  // namespace glenvor
