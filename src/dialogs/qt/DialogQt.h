#pragma once
// Small Qt helpers of the dialogs: the system beep (replaceable, so that a
// test can hear it), the conversion of the program's 8-bit texts for
// display, and colours 00BBGGRR as Qt colours.

#include <QColor>
#include <QString>
#include <functional>
#include <string>

#include "util/TextUtil.h"

namespace glenvor::qt {

// The system's default beep, or the handler put in its place.
void SystemBeep();
// Puts `handler` in place of the beep (an empty one restores it) and hands
// back the one it replaces.
std::function<void()> SetBeepHandler(std::function<void()> handler);

// Texts are bytes in the system's 8-bit encoding; only widgets convert.
QString ToDisplay(const std::string& text);
std::string FromDisplay(const QString& text);

QColor ToQColor(Color colour);

}  // namespace glenvor::qt
