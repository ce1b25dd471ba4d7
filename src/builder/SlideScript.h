#pragma once
// The source text format turned into what the page needs: heading lines,
// title, and one script line per slide.

#include <functional>
#include <string>

#include "util/LineList.h"

namespace glenvor {

struct SlideScript {
  Lines HeadingLines;
  std::string Title;
  bool HeadingRanOut = false;
  Lines PaneLines;
  int PaneCount = 0;
};

SlideScript BuildSlideScript(const Lines& sourceLines,
                             const std::function<void()>& processMessages);

// The same conversion, but it takes the lines over: heading lines are moved
// into the result and every slide line is released once converted, so a
// long text is never held twice.
SlideScript BuildSlideScript(Lines&& sourceLines,
                             const std::function<void()>& processMessages);

}  // namespace glenvor
