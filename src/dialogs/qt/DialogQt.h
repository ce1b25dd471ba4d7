#pragma once
// The system beep of the dialogs, replaceable so that a test can hear it.

#include <functional>

namespace glenvor::qt {

// The system's default beep, or the handler put in its place.
void SystemBeep();
// Puts `handler` in place of the beep (an empty one restores it) and hands
// back the one it replaces.
std::function<void()> SetBeepHandler(std::function<void()> handler);

}  // namespace glenvor::qt
