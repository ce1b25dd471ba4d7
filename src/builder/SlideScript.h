#pragma once
// The source text format turned into what the page needs: heading lines,
// title, and one script line per slide.

#include <functional>
#include <string>

#include "builder/Encoding.h"

#include "util/LineList.h"

namespace glenvor {

struct SlideScript {
  Lines HeadingLines;
  std::string Title;
  bool HeadingRanOut = false;
  Lines PaneLines;
  int PaneCount = 0;
};

// A thin adapter over the steps the page's pipeline runs (ScanHeading,
// SlidePass, ScriptWriter), on a line list and into a SlideScript: one
// reading, the heading lines held. Slide text is escaped for `charset`.
SlideScript BuildSlideScript(const Lines& sourceLines, const std::function<void()>& processMessages,
                             TextCharset charset = TextCharset::ByteWise);

}  // namespace glenvor
