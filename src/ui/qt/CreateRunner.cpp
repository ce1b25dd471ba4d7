#include "ui/qt/CreateRunner.h"

#include <utility>

#include "ui/qt/QtCallbacks.h"

namespace glenvor::qt {

void CreateRunner::Run(const PresentationRequest& request,
                       std::shared_ptr<const std::string> bytes) {
  if (running_) return;
  running_ = true;
  // A wait needs no words here: the busy cursor shows it.
  const BuilderCallbacks callbacks{dialogs_, BusyCursor, ProcessMessages, {}};
  // Held here for the whole run: a pick while events run replaces the
  // pick's own reference.
  const std::shared_ptr<const std::string> held = std::move(bytes);
  const CreateResult result = run_.Run(*held, request, callbacks, [this] { return stopAsked_; });
  running_ = false;
  stopAsked_ = false;
  emit finished(result, request.OutputPath);
}

bool CreateRunner::Stop() {
  if (!running_) return false;
  stopAsked_ = true;
  return true;
}

}  // namespace glenvor::qt
