#pragma once
// The window's Create run: a request and the picked bytes in, a result out
// by signal. The build lets events run (so a second press may come: it is
// let go while a run is under way) and Quit stops it at its next step.

#include <QObject>
#include <memory>
#include <string>

#include "builder/Request.h"
#include "dialogs/DialogFunctions.h"
#include "ui/CreateRun.h"

namespace glenvor::qt {

class CreateRunner : public QObject {
  Q_OBJECT

 public:
  // `dialogs` are the ones the builder shows.
  explicit CreateRunner(DialogFunctions dialogs) : dialogs_(std::move(dialogs)) {}

  bool Running() const { return running_; }
  // Builds `request`'s page from `bytes`, held for the run (a pick
  // meanwhile takes up other bytes); reports finished.
  void Run(const PresentationRequest& request, std::shared_ptr<const std::string> bytes);
  // Quit pressed: a run under way stops at its next step, leaving every
  // file as it was, and reports finished as stopped. False when no run is
  // under way.
  bool Stop();

 signals:
  // The run ended; `page` is the page it was asked to make.
  void finished(const glenvor::CreateResult& result, const std::string& page);

 private:
  DialogFunctions dialogs_;
  CreateRun run_;
  bool running_ = false;
  bool stopAsked_ = false;
};

}  // namespace glenvor::qt
