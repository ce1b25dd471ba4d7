#pragma once
// The program's messages and typed question as plain functions, for code
// that must run without a screen: the program passes its own dialogs and
// note box, a command line or a test passes what suits it.

#include <functional>
#include <string>

namespace glenvor {

struct DialogFunctions {
  std::function<void(const std::string& message)> ShowInfo;
  std::function<void(const std::string& message)> ShowAlert;
  std::function<std::string(const std::string& caption, const std::string& prompt,
                            const std::string& initial)>
      PromptValue;
  std::function<void(const std::string& message)> ShowNote;
};

}  // namespace glenvor
