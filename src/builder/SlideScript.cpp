#include "builder/SlideScript.h"

#include "builder/SlidePass.h"
#include "builder/SlideWriter.h"

namespace glenvor {

SlideScript BuildSlideScript(const Lines& sourceLines, const std::function<void()>& processMessages,
                             TextCharset charset) {
  SlideScript script;
  LinesSource lines(sourceLines);
  LookaheadSource source(lines);
  ReadHeading(source, script);
  // Each script line gathered whole.
  class Panes final : public PaneSink {
   public:
    explicit Panes(Lines& lines) : lines_(lines) {}
    void Put(std::string_view piece) override { line_ += piece; }
    void EndPane() override {
      lines_.push_back(std::move(line_));
      line_ = std::string();
    }

   private:
    Lines& lines_;
    std::string line_;
  } panes(script.PaneLines);
  ScriptWriter writer(panes, charset);
  SlidePass pass(script, writer);
  std::string_view line;
  while (source.Next(line)) {
    if (processMessages) processMessages();
    pass.Line(line);
  }
  pass.Close();
  return script;
}

}  // namespace glenvor
