/*
 * Sounds the beep through a replaceable handler, or through Qt when none is set.
 */
#include "dialogs/qt/DialogQt.h"

#include <QApplication>
#include <utility>

namespace glenvor::qt {

namespace {
std::function<void()>& BeepHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void SystemBeep() {
  if (BeepHandler())
    BeepHandler()();
  else
    QApplication::beep();
}

std::function<void()> SetBeepHandler(std::function<void()> handler) {
  // The former handler is returned so that the caller can put it back afterwards.
  return std::exchange(BeepHandler(), std::move(handler));
}

}  // namespace glenvor::qt
