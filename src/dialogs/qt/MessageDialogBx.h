#pragma once
// The program's own modal dialog for every message and typed question.
// '|' separates the lines of a message.

#include <cstdint>
#include <string>

#include "dialogs/DialogTypes.h"

namespace glenvor {

bool RunMessageDialog(DialogKind kind, const std::string& message, const std::string& firstCaption,
                      const std::string& secondCaption, std::int32_t helpContext = 0,
                      std::string* value = nullptr, InputCheck check = icNone);
bool ShowInfo(const std::string& message, std::int32_t helpContext = 0);
bool ShowAlert(const std::string& message, std::int32_t helpContext = 0);
void PromptValue(const std::string& caption, const std::string& prompt,
                 const std::string& defaultValue, std::string& result, InputCheck check = icNone);

}  // namespace glenvor
