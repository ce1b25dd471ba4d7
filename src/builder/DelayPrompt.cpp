/*
 * Settles the delay between slides as text for the page: empty when they do not advance by
 * themselves, 10 when there is no prompt or the answer is no integer.
 */
#include "builder/DelayPrompt.h"

#include "util/TextUtil.h"

namespace glenvor {

std::int32_t ReadDelay(std::string_view answer) { return StrToIntDef(answer, 10); }

std::string AskDelay(const PresentationOptions& options, const BuilderCallbacks& callbacks) {
  if (!options.Auto) return {};
  const std::string initial = "10";
  const std::string answer =
      callbacks.PromptValue
          ? callbacks.PromptValue("Delay", "Delay in seconds between slides", initial)
          : initial;
  return IntToStr(ReadDelay(answer));
}

}  // namespace glenvor
