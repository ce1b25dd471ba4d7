#pragma once
// The note box: the system's own message box, '|' breaking its lines.

#include <string>

class QWidget;

namespace glenvor::qt {

// Flags and answers of SystemMessageBox: an icon and one set of buttons may
// be combined.
enum MessageBoxFlags : unsigned {
  mbOk = 0,
  mbOkCancel = 1,
  mbYesNoCancel = 3,
  mbYesNo = 4,
  mbIconError = 16,
  mbIconQuestion = 32,
  mbIconWarning = 48,
  mbIconInformation = 64,
};

enum MessageBoxAnswer : int {
  idOk = 1,
  idCancel = 2,
  idYes = 6,
  idNo = 7,
};

// Shows a modal message box owned by `owner` and returns the answer. The
// message is plain text; '|' separates its lines.
int SystemMessageBox(QWidget* owner, const std::string& message, const std::string& caption,
                     unsigned flags);

}  // namespace glenvor::qt

namespace glenvor {

// The system's note box: a beep, then a warning box captioned "Note".
void ShowNote(const std::string& message);

}  // namespace glenvor
