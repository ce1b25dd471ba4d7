/*
 * Shows a modal Qt message box, turning flag numbers into an icon and buttons, and the button
 * pressed into an answer number. ShowNote builds on it with a beep, a search for an owner window
 * and a single OK button.
 */
#include "dialogs/qt/NoteBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "dialogs/qt/DialogQt.h"
#include "util/TextUtil.h"
#include "util/qt/QtConvert.h"

namespace glenvor {

namespace qt {

int SystemMessageBox(QWidget* owner, const std::string& message, const std::string& caption,
                     unsigned flags) {
  QMessageBox box(owner);
  box.setWindowTitle(ToDisplay(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToDisplay(MessageText(ReplaceAll(message, "|", "\n"))));
  // Bits 4 to 7 pick the icon, bits 0 to 3 the buttons: 36 is 32 + 4, a question with Yes and No.
  switch (flags & 0xF0u) {
    case mbIconError:
      box.setIcon(QMessageBox::Critical);
      break;
    case mbIconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case mbIconWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case mbIconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  switch (flags & 0x0Fu) {
    case mbOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case mbYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case mbYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    // mbOk, being 0, lands here, as does an unlisted value such as 2.
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return idOk;
    case QMessageBox::Yes:
      return idYes;
    case QMessageBox::No:
      return idNo;
    default:
      return idCancel;  // also a box closed by its frame or Escape
  }
}

}  // namespace qt

void ShowNote(const std::string& message) {
  // Comes first because the box blocks until it is answered.
  qt::SystemBeep();
  QWidget* owner = QApplication::activeWindow();
  if (!owner) {
    // Not active just now: the program's main window still owns the box.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowType() == Qt::Window) {
        owner = w;
        break;
      }
  }
  // The owner is still null if no window qualified; the box then has no parent.
  qt::SystemMessageBox(owner, message, "Note", qt::mbIconWarning | qt::mbOk);
}

}  // namespace glenvor
