#pragma once
// The program's own modal dialog window for one message or typed question.
// The layout and the input checks are plain functions (DialogLayout.h,
// InputChecks.h); this window applies them and runs the keys and colours.

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/DialogLayout.h"
#include "dialogs/DialogTypes.h"
#include "dialogs/InputChecks.h"
#include "windowsys/qt/FramelessDrag.h"

class QLineEdit;
class QPushButton;
class QTimer;
class QWindow;

namespace glenvor {

class TfMessageDialogBx : public QDialog {
  Q_OBJECT

 public:
  // Modal results of the two answer buttons.
  static constexpr int mrYes = 6;
  static constexpr int mrNo = 7;

  // The frame as the window system in use wants it (windowsys/qt/Frame.h).
  explicit TfMessageDialogBx(QWidget* parent = nullptr);
  // With `drawsOwnFrame`, frameless with the title and border drawn by the
  // dialog, the layout's client area below the title.
  TfMessageDialogBx(QWidget* parent, bool drawsOwnFrame);
  ~TfMessageDialogBx() override;

  // Controls, in tab order.
  QPushButton* bu1;
  QPushButton* bu2;
  QPushButton* buHelp;
  QLineEdit* eb;
  QTimer* Timer;

  // One question's fields, set by Ask.
  DialogKind Kind = dkInformation;
  std::string Message;  // the lines drawn; dkInput's caption taken off
  std::int32_t HelpContext = 0;
  InputCheck Check = icNone;
  std::string InitialValue;
  double ReferenceDate = 0.0;
  std::int32_t MaxTextHeight = 0;

  // The message's lines: one label per line drawn, where it is drawn (the
  // window paints the text itself; the labels paint nothing). Assistive
  // technology does not see them: it reads the whole message once, as the
  // window's description, or a prompt as the name of the box to fill.
  QList<QWidget*> TextLabels() const { return textLabels_; }

  // Where today's date and the locale's decimal separator come from.
  std::function<double()> TodaySource;
  char DecimalSeparator = '.';

  // Lays the window out, runs it modally, hands back the typed value (for
  // dkInput) and answers true for Yes.
  bool Ask(DialogKind kind, const std::string& message, const std::string& firstCaption,
           const std::string& secondCaption, std::int32_t helpContext, std::string& value,
           InputCheck check);

  // Everything of Ask before the modal run: the window can then be shown
  // without blocking and driven key by key.
  void Prepare(DialogKind kind, const std::string& message, const std::string& firstCaption,
               const std::string& secondCaption, std::int32_t helpContext, const std::string& value,
               InputCheck check);
  // The value Ask hands back for dkInput: the box's text, or for a pick
  // list the entry it stands for.
  std::string TypedValue() const;

  const DialogLayout& Layout() const { return layout_; }
  // Where the layout's client area starts in the window: below the title
  // the dialog draws itself, else at the corner.
  QPoint ClientOrigin() const { return origin_; }
  Color BackgroundColour() const { return background_; }
  Color TextColour() const { return textColour_; }

  // Input checks on the box's text.
  bool IsInputValid() const;
  std::optional<double> ParseDate(const std::string& text) const;
  std::string CompleteChoice(const std::string& typed) const;
  std::string CurrentChoice() const;
  std::string NextChoice() const;

  // Handlers.
  void FormActivate();
  void TimerTimer();
  void buHelpClick();
  void ebChange();
  // Both answer true when they swallow the key.
  bool ebKeyDown(int virtualKey);
  bool ebKeyPress(char key);

 protected:
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The whole window, frame included, centred on its screen (its owner's
  // when it has one).
  void Centre();
  // Where the whole window would stand centred, at its present size.
  QRect CentredFrame() const;
  void WatchFrame();
  // Puts the lines of the current message where they are drawn, and the
  // message (or the prompt) where assistive technology reads it.
  void ExposeText();
  bool HasOwnTitle() const { return origin_.y() > 0; }
  QRect TitleRect() const;
  InputContext Context() const;
  std::string BoxText() const;
  double Today() const;

  DialogLayout layout_;
  QList<QWidget*> textLabels_;
  Color background_ = kDialogWhite;
  Color textColour_ = 0x00000000;
  int changeDepth_ = 0;
  QTimer* frameWatch_;  // looks at the window's place for a moment after
  int frameChecks_ = 0;
  int recentred_ = 0;     // centrings the watch has made since the activation
  bool tooLong_ = false;  // the message, as last painted, did not fit
  // The program as a whole lost the focus (to another program, or to the
  // window manager while it moves the dialog) when the dialog last did.
  bool programLeft_ = false;
  QPoint origin_;  // see ClientOrigin
  QFont titleFont_;
  qt::FramelessDrag titleDrag_{*this};  // the drag of the dialog's own title
};

}  // namespace glenvor
