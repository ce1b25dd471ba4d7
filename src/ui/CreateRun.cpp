#include "ui/CreateRun.h"

#include <exception>
#include <utility>

#include "builder/BufferLineSource.h"
#include "builder/Presentation.h"
#include "builder/Warnings.h"
#include "util/Files.h"

namespace glenvor {

CreateResult CreateRun::Run(const std::string& bytes, const PresentationRequest& request,
                            BuilderCallbacks callbacks, const std::function<bool()>& stopAsked) {
  const std::function<void()> letEventsRun = std::move(callbacks.ProcessMessages);
  callbacks.ProcessMessages = [&letEventsRun, &stopAsked] {
    if (letEventsRun) letEventsRun();
    if (stopAsked()) throw BuildStopped{};
  };
  CreateResult result;
  try {
    // The style and the template are read with a stop too: events run
    // between the pieces of a large one, and Quit ends the reading (not
    // again from events run here).
    bool inReadStop = false;
    const StopReadsWhen readStop([&letEventsRun, &stopAsked, &inReadStop] {
      if (!inReadStop && letEventsRun) {
        inReadStop = true;
        letEventsRun();
        inReadStop = false;
      }
      return stopAsked();
    });
    BufferLineSource lines(bytes);
    result.Build = BuildPresentation(lines, request, callbacks);
    // A read given up for Quit failed the build: the stop it was.
    if (stopAsked()) throw BuildStopped{};
  } catch (const BuildStopped&) {
    return CreateResult{true, {}, {}};
  } catch (const std::exception& e) {
    result.Build.Outcome = BuildOutcome::Failure;
    result.Build.Error = e.what();
  }
  // Told once per file while the window is open; the page is made all the same.
  if (result.Build.FirstNonUtf8Line && toldNotUtf8_.insert(request.SourcePath).second)
    result.NotUtf8Note = NotUtf8Message(request.SourcePath, result.Build.FirstNonUtf8Line);
  return result;
}

}  // namespace glenvor
