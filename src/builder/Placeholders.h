#pragma once
// The template's placeholders, filled while the template is streamed into
// the page.

#include <string>
#include <string_view>

#include "builder/PresentationOptions.h"

namespace glenvor {

class TextSink;

// Stands for the title in the template and in every line of the page.
inline constexpr std::string_view kTitle = "@TITLE@";

// The title holds "</title" in any letter case, which ends the title
// element wherever "@TITLE@" stands in it.
bool TitleEndsTitle(std::string_view title);
// The title with each "</title" (any letter case) written "&lt;/title": the
// title element reads it back as typed, and it ends nothing there.
std::string TitleAsHtml(std::string_view title);

// The template with its placeholders filled, streamed into the page: a
// template that repeats a long style many times makes a page far larger
// than memory. The fills come in this order, each over the text the one
// before it left: the style (so the placeholders after it are filled inside
// the style too), the delay and the automatic sequence, the two colours;
// last the title, in every line (neither the title nor its placeholder
// holds a line break, so filling it before the text is cut into lines is
// the same).
// `title` must outlive the call (it is not copied: it may be long).
void PutTemplate(TextSink& out, const std::string& styleText, const std::string& templateText,
                 const PresentationOptions& options, const std::string& delay,
                 const std::string& title);

}  // namespace glenvor
