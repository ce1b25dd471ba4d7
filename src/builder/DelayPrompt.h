#pragma once
// The delay prompt: the delay of the automatic sequence, asked for once per
// build.

#include <cstdint>
#include <string>
#include <string_view>

#include "builder/PresentationOptions.h"
#include "builder/Request.h"

namespace glenvor {

// The delay typed into the prompt, read as an integer; 10 when it is none.
std::int32_t ReadDelay(std::string_view answer);

// The delay to put in the page: asked for (PromptValue) when the slides go
// on by themselves, otherwise none.
std::string AskDelay(const PresentationOptions& options, const BuilderCallbacks& callbacks);

}  // namespace glenvor
