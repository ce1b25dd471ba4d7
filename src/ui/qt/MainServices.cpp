/*
 * Fills the table of functions through which the main window reaches its dialogs and the desktop.
 * The lambdas capture nothing, so the table can be copied and kept freely. SettingsPath is left
 * empty, which stands for the program's own settings file.
 */
#include "ui/qt/MainServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QMessageBox>

#include "dialogs/qt/MessageDialogBx.h"
#include "dialogs/qt/NoteBox.h"
#include "skin/qt/SkinQt.h"
#include "util/TextUtil.h"
#include "util/qt/QtConvert.h"
#include "windowsys/qt/Frame.h"

namespace glenvor::qt {

MainServices DefaultMainServices() {
  MainServices s;
  s.ShowInfo = [](const std::string& message) { glenvor::ShowInfo(message); };
  s.ShowAlert = [](const std::string& message) { glenvor::ShowAlert(message); };
  s.PromptValue = [](const std::string& caption, const std::string& prompt,
                     const std::string& initial) {
    // The text comes back through this variable; if the dialog writes nothing to it, the caller
    // gets an empty string.
    std::string answer;
    glenvor::PromptValue(caption, prompt, initial, answer);
    return answer;
  };
  s.ShowNote = [](const std::string& message) { glenvor::ShowNote(message); };
  s.ShowError = [](const std::string& message) {
    // The active window becomes the parent, which keeps the box in front of it; with none active
    // the box stands alone.
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          ShowBytes(MessageText(message)));
  };
  s.Choose = [](const std::string& message, const std::string& first, const std::string& second) {
    return RunMessageDialog(dkChoice, message, first, second);
  };
  s.ChooseColour = [](Color initial) -> std::optional<Color> {
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), QApplication::activeWindow(),
                                                 QString(), QColorDialog::DontUseNativeDialog);
    // Qt reports a cancelled dialog as an invalid colour, turned here into no value so that it
    // can't be taken for a real choice.
    if (!chosen.isValid()) return std::nullopt;
    return FromQColor(chosen);
  };
  s.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  s.DesktopPicture = [](QWidget* window, const QRect& area) { return GrabDesktop(window, area); };
  s.TellsPlaces = [] { return WindowSystemTellsPlaces(); };
  return s;
}

}  // namespace glenvor::qt
