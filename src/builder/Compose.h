#pragma once
// The one pipeline of a page: the source read twice (the heading scan, then
// the page written top to bottom while the slide conversion's findings go
// to the writer of the slide script), into any page sink. BuildPresentation
// and ComposePage are thin adapters over it.

#include <optional>
#include <string>
#include <vector>

#include "builder/LineSource.h"
#include "builder/PageSinks.h"
#include "builder/PresentationOptions.h"
#include "builder/Request.h"
#include "util/TextSink.h"

namespace glenvor {

// What Compose found that the user is told.
struct Composed {
  bool HeadingRanOut = false;  // the caller tells kAllHeading
  // The page's charset leaves the escaping in doubt (CharsetWarning),
  // empty when not.
  std::string CharsetNote;
  // What an embedding page could not take in, and its size when large.
  std::vector<std::string> EmbedNotes;
};

// The page from top to bottom, from two readings of the source. The first
// finds where the heading ends and the title (a heading without one takes
// the first slide's heading line), so that the page can then be written in
// one go while the source is read again: nothing of the source is held,
// however long its heading. `delay` is what AskDelay gave. Slide text is
// escaped for the charset the template declares. Calls ProcessMessages at
// each line of both readings, heading lines too. With `embedFrom`, the page takes in the files it
// loads from that folder (Embed.h): the template and the style before they
// are filled in, each heading, button and slide line before it is written
// (a slide line before it is escaped). Throws what the source and `out`
// throw.
Composed Compose(LookaheadSource& source, const std::string& styleText,
                 const std::string& templateText, const PresentationOptions& options,
                 const std::string& delay, const BuilderCallbacks& callbacks, TextSink& out,
                 const std::optional<std::string>& embedFrom = std::nullopt);

}  // namespace glenvor
