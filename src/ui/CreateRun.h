#pragma once
// One run of the window's Create, without the screen: the page built from
// the picked bytes, events let run as it goes, Quit heard at each step, and
// what the window tells once it ends.

#include <functional>
#include <set>
#include <string>

#include "builder/Request.h"

namespace glenvor {

// Thrown out of the build when Quit is pressed during it. Not a
// std::exception: a stop is no failure to report.
struct BuildStopped {};

struct CreateResult {
  // Quit stopped the build, every file left as it was; nothing else holds.
  bool Stopped = false;
  BuildResult Build;  // a failure carries its message in Build.Error
  // That the source is not UTF-8, when this is the first time the run's
  // source would be told so; empty otherwise.
  std::string NotUtf8Note;
};

class CreateRun {
 public:
  // Builds `request`'s page from `bytes` (which stay alive and unchanged
  // meanwhile). Events run through `callbacks.ProcessMessages` at each step
  // of the build and between the pieces of a large style or template;
  // after each, `stopAsked` tells whether Quit was pressed, and the build
  // stops where it is (also while it waits for another program's folder
  // lock).
  CreateResult Run(const std::string& bytes, const PresentationRequest& request,
                   BuilderCallbacks callbacks, const std::function<bool()>& stopAsked);

 private:
  // Sources already told that their text is not UTF-8: once per file for
  // as long as the window is open.
  std::set<std::string> toldNotUtf8_;
};

}  // namespace glenvor
