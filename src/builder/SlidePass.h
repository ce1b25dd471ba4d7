#pragma once
// The two steps of the slide conversion, for callers that stream: the
// heading scan and the slide pass, which hands what it finds to the writer
// of the slide script as it goes.

#include <functional>
#include <string>
#include <string_view>

#include "builder/LineSource.h"
#include "builder/SlideEvents.h"
#include "builder/SlideScript.h"

namespace glenvor {

// Reads the heading from `source`: hands each heading line to `onLine`,
// sets Title and HeadingRanOut, and leaves the source at the first slide
// line. True when a separator ended the heading (it is not handed on).
bool ScanHeading(LookaheadSource& source, SlideScript& script,
                 const std::function<void(std::string_view line)>& onLine);

// ScanHeading that keeps the heading lines in HeadingLines.
void ReadHeading(LookaheadSource& source, SlideScript& script);

// The rules of the slide part: which lines open and close a slide, which
// begin or end a list, where a line break or a paragraph goes. Source lines
// go in one at a time; what they are goes on to `events` (a ScriptWriter
// for the page). Sets the script's Title from the first slide heading when
// it is still empty, and counts PaneCount.
class SlidePass {
 public:
  SlidePass(SlideScript& script, SlideEvents& events) : script_(script), events_(events) {}

  void Line(std::string_view line);
  // Closes the open slide, if any.
  void Close();

 private:
  void Open(std::string_view line);
  void Content(std::string_view line);

  SlideScript& script_;
  SlideEvents& events_;
  ListKind list_ = ListKind::None;  // the list the slide has open
  bool open_ = false;
  bool hasContent_ = false;  // a line went into the slide after its heading
};

}  // namespace glenvor
