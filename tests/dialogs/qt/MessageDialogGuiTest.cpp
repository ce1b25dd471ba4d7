/*
 * Drives the message dialog and the note box as real Qt windows and checks what a user or a screen
 * reader meets: layout, colours, keys, typing help, flashing, the self-drawn frame, focus and the
 * final answer. Tests that hold the dialog themselves call Prepare, show it and wait until it is
 * active before sending keys. The functions that block until answered are tested through a
 * ModalAnswer, set up before the call, whose callback works the open window. The fixture swaps the
 * beep for a counter during each test. Windows must be able to become active where this runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include "dialogs/qt/DialogQt.h"
#include "dialogs/qt/MessageDialogBx.h"
#include "dialogs/qt/NoteBox.h"
#include "dialogs/qt/TfMessageDialogBx.h"
#include "support/ModalAnswer.h"

using namespace glenvor;

namespace {

// Marks two things: a box whose text fails its check, and the background of an alert in its
// coloured phase.
const QColor kYellow(255, 255, 0);

class MessageDialogGui : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler captures this fixture, so the one it replaces is kept and put back in TearDown,
    // before the fixture is gone.
    previous_ = qt::SetBeepHandler([this] { ++beeps_; });
  }
  void TearDown() override { qt::SetBeepHandler(previous_); }

  // Shows a prepared dialog and waits until it is the active window.
  static void ShowActive(TfMessageDialogBx& dialog) {
    // A failed assertion in here leaves this helper only; the calling test carries on with a
    // dialog that may not be active.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }

  // QTest delivers a key straight to the widget it is given. Aiming at the focus widget makes the
  // key take the route it would take from a keyboard, through the box or button first.
  static void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, mods);
  }

  // Expected sizes are built on the height of the dialog's own font, so they hold whichever font
  // the machine supplies.
  static int LineHeight(const QWidget& w) { return QFontMetrics(w.font()).height(); }

  int beeps_ = 0;

 private:
  std::function<void()> previous_;
};

TEST_F(MessageDialogGui, InformationSizesItselfAndOnlyEnterAnswers) {
  TfMessageDialogBx dialog;
  dialog.Prepare(dkInformation, "The page is written", "Continue", "", 0, "", icNone);
  ShowActive(dialog);

  EXPECT_EQ(QFontInfo(dialog.font()).pixelSize(), 16);
  EXPECT_EQ(dialog.windowTitle(), "Information");
  // Colours are numbers with red in the lowest byte: 0x0000FFFF is the yellow of an alert,
  // 0x00008000 a green, 0x00FF0000 a blue.
  EXPECT_EQ(dialog.BackgroundColour(), 0x00FFFFFFu);
  EXPECT_EQ(dialog.TextColour(), 0x00008000u);
  const int l = LineHeight(dialog);
  // For one line of text: the button starts at l + 20, is 30 high and leaves 20 below it, which
  // makes l + 70.
  EXPECT_EQ(dialog.height(), l + 70);
  EXPECT_EQ(dialog.bu1->text(), "Continue");
  EXPECT_EQ(dialog.bu1->geometry().top(), l + 20);
  EXPECT_EQ(dialog.bu1->geometry(), QRect(dialog.Layout().Bu1.Left, dialog.Layout().Bu1.Top,
                                          dialog.Layout().Bu1.Width, 30));
  // isHidden reports whether the widget itself was hidden, so these checks do not depend on the
  // state of the window around it.
  EXPECT_TRUE(dialog.bu2->isHidden());
  EXPECT_TRUE(dialog.buHelp->isHidden());
  EXPECT_TRUE(dialog.eb->isHidden());

  Key(&dialog, Qt::Key_Escape);  // no cancel button: nothing happens
  EXPECT_TRUE(dialog.isVisible());
  Key(&dialog, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), TfMessageDialogBx::mrYes);
}

TEST_F(MessageDialogGui, ChoiceTakesEnterForYesAndEscapeForNo) {
  struct Case {
    Qt::Key key;
    int result;
  };
  const Case cases[] = {
      {Qt::Key_Return, TfMessageDialogBx::mrYes},
      {Qt::Key_Escape, TfMessageDialogBx::mrNo},
  };
  for (const auto& c : cases) {
    // An answer closes the dialog, so each key gets a fresh one.
    TfMessageDialogBx dialog;
    dialog.Prepare(dkChoice, "Overwrite the page?", "Yes", "No", 0, "", icNone);
    ShowActive(dialog);
    // The ampersand is Qt's mark for a shortcut letter; the captions were handed over without it.
    EXPECT_EQ(dialog.bu1->text(), "&Yes");
    EXPECT_EQ(dialog.bu2->text(), "&No");
    // A second button makes the window 40 higher than the one-button dialog, whose height is one
    // line plus 70.
    EXPECT_EQ(dialog.height(), LineHeight(dialog) + 110);
    EXPECT_EQ(dialog.TextColour(), 0x00FF0000u);
    Key(&dialog, c.key);
    EXPECT_FALSE(dialog.isVisible()) << c.key;
    EXPECT_EQ(dialog.result(), c.result) << c.key;
  }
}

TEST_F(MessageDialogGui, EnterOnAnInvalidTextBeepsAndStaysOpen) {
  TfMessageDialogBx dialog;
  // For an input dialog the part before the bar is the window title and the rest is the prompt.
  // The other kinds keep it as a line of the message.
  dialog.Prepare(dkInput, "Count|How many slides?", "", "", 0, "abc", icPositiveInteger);
  ShowActive(dialog);
  EXPECT_EQ(dialog.eb->palette().color(QPalette::Base), kYellow);

  Key(&dialog, Qt::Key_Return);
  EXPECT_EQ(beeps_, 1);
  EXPECT_TRUE(dialog.isVisible());

  // Selecting everything first makes the typed 12 replace abc; appended to it, the text would
  // still fail the check.
  dialog.eb->selectAll();
  QTest::keyClicks(dialog.eb, "12");
  EXPECT_NE(dialog.eb->palette().color(QPalette::Base), kYellow);
  Key(&dialog, Qt::Key_Return);
  // Still the one beep from the refused Enter: an accepted one is silent.
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(dialog.result(), TfMessageDialogBx::mrYes);
  EXPECT_EQ(dialog.TypedValue(), "12");
}

TEST_F(MessageDialogGui, AnInvalidBoxDisablesTheFirstButtonFromTheStart) {
  TfMessageDialogBx dialog;
  dialog.Prepare(dkInput, "Name|Your name", "OK", "Cancel", 0, "", icNotBlank);
  ShowActive(dialog);
  EXPECT_FALSE(dialog.bu1->isEnabled());
  EXPECT_EQ(dialog.eb->palette().color(QPalette::Base), kYellow);
  Key(&dialog, Qt::Key_Return);  // reaches the box, which refuses it
  EXPECT_EQ(beeps_, 1);
  EXPECT_TRUE(dialog.isVisible());

  // The check runs again as the text changes, so the button comes back without the box losing the
  // focus.
  QTest::keyClicks(dialog.eb, "Ann");
  EXPECT_TRUE(dialog.bu1->isEnabled());
  Key(&dialog, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), TfMessageDialogBx::mrYes);
}

TEST_F(MessageDialogGui, PickListWalksByLetterAndDownArrow) {
  TfMessageDialogBx dialog;
  // The list travels as the initial value, and the box opens on its first entry rather than on the
  // whole list.
  dialog.Prepare(dkInput, "Colour|Pick a colour", "", "", 0, "Red|Green|Blue", icPickList);
  ShowActive(dialog);
  EXPECT_EQ(dialog.eb->text(), "Red");
  QTest::keyClick(dialog.eb, Qt::Key_End);  // typed after "Red", g still jumps
  QTest::keyClick(dialog.eb, Qt::Key_G, Qt::NoModifier);
  EXPECT_EQ(dialog.eb->text(), "Green");
  // NextChoice hands out the next entry in capitals, but the box has to show it in the list's own
  // spelling.
  QTest::keyClick(dialog.eb, Qt::Key_Down);
  EXPECT_EQ(dialog.eb->text(), "Blue");
  QTest::keyClick(dialog.eb, Qt::Key_Down);
  EXPECT_EQ(dialog.eb->text(), "Red");
  EXPECT_EQ(dialog.TypedValue(), "Red");

  TfMessageDialogBx fruit;
  fruit.Prepare(dkInput, "Fruit|Pick a fruit", "", "", 0, "Apple|Apricot", icPickList);
  ShowActive(fruit);
  EXPECT_EQ(fruit.eb->text(), "Apple");
  // The first a replaces the Apple on show. Neither a nor ap settles on one entry, so both stay as
  // typed and the box is yellow; the r completes Apricot and clears the warning.
  const std::pair<const char*, const char*> typing[] = {{"a", "a"}, {"p", "ap"}, {"r", "Apricot"}};
  for (const auto& [key, text] : typing) {
    QTest::keyClicks(fruit.eb, key);
    EXPECT_EQ(fruit.eb->text(), text);
    EXPECT_EQ(fruit.eb->palette().color(QPalette::Base) == kYellow, std::string(text) != "Apricot")
        << text;
  }
  Key(&fruit, Qt::Key_Return);
  EXPECT_EQ(fruit.result(), TfMessageDialogBx::mrYes);
}

TEST_F(MessageDialogGui, DateBoxTurnsLettersIntoWords) {
  TfMessageDialogBx dialog;
  // Replaces the clock with 5 March 2004. It is set before Prepare, so that what the dialog
  // derives from today uses this day.
  dialog.TodaySource = [] { return *DayNumber(2004, 3, 5); };
  dialog.Prepare(dkInput, "Until|Last day", "", "", 0, "311299", icDateUpToReference);
  ShowActive(dialog);
  EXPECT_EQ(dialog.ReferenceDate, *DayNumber(1999, 12, 31));
  EXPECT_NE(dialog.eb->palette().color(QPalette::Base), kYellow);
  QTest::keyClicks(dialog.eb, "t");
  EXPECT_EQ(dialog.eb->text(), "Today");
  EXPECT_EQ(dialog.eb->palette().color(QPalette::Base), kYellow);  // after 1999
  // A single letter swaps out the whole word already in the box, so no clearing is needed between
  // the two.
  QTest::keyClicks(dialog.eb, "B");
  EXPECT_EQ(dialog.eb->text(), "Beg-of-time");
  EXPECT_NE(dialog.eb->palette().color(QPalette::Base), kYellow);
}

TEST_F(MessageDialogGui, AlertFlashesAndTurnsYellowAgainOnActivation) {
  TfMessageDialogBx dialog;
  dialog.Prepare(dkAlert, "A necessary file is missing|style", "OK", "", 0, "", icNone);
  EXPECT_FALSE(dialog.Timer->isActive());
  ShowActive(dialog);
  EXPECT_EQ(dialog.windowTitle(), "Alert");
  EXPECT_TRUE(dialog.Timer->isActive());
  EXPECT_EQ(dialog.Timer->interval(), 1000);
  EXPECT_EQ(dialog.BackgroundColour(), 0x0000FFFFu);
  // Called directly instead of waiting a second for the timer; each call switches between yellow
  // and white.
  dialog.TimerTimer();
  EXPECT_EQ(dialog.BackgroundColour(), 0x00FFFFFFu);
  // The point (2, 2) lies left of and above the text, which starts at (10, 5), so it shows pure
  // background.
  EXPECT_EQ(dialog.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
  dialog.TimerTimer();
  EXPECT_EQ(dialog.BackgroundColour(), 0x0000FFFFu);
  EXPECT_EQ(dialog.grab().toImage().pixelColor(2, 2), kYellow);
  // The third tick leaves the window white; without it the yellow after FormActivate would prove
  // nothing.
  dialog.TimerTimer();
  dialog.FormActivate();
  EXPECT_EQ(dialog.BackgroundColour(), 0x0000FFFFu);
}

TEST_F(MessageDialogGui, AMessageWiderThanTheScreenIsBrokenToFitIt) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The 400 letters in one stretch give no blank or slash to break at, so the message has to be
  // broken inside a name as well.
  const std::string path = "/home/someone/" + std::string(40, 'a') + "/" + std::string(400, 'b') +
                           "/" + std::string(40, 'c') + "/glenvor.conf";
  TfMessageDialogBx dialog;
  dialog.Prepare(dkInformation, "Warning|The configuration file \"" + path + "\" cannot be found",
                 "Continue", "", 0, "", icNone);
  ShowActive(dialog);
  EXPECT_GE(dialog.frameGeometry().left(), screen.left());
  EXPECT_LE(dialog.frameGeometry().right(), screen.right());
  // Every line is drawn whole within the window, and together they are the
  // message.
  const QFontMetrics metrics(dialog.font());
  std::string drawn;
  std::string rest = dialog.Message;
  while (!rest.empty()) {
    const std::string line = SplitOff(rest, "|");
    // The 10 is the left margin at which each line starts.
    EXPECT_LE(10 + metrics.horizontalAdvance(QString::fromStdString(line)), dialog.width()) << line;
    drawn += line;
  }
  // The pieces are joined without their bars, which is why Warning runs into The. Equality shows
  // that breaking the text neither lost nor added a character.
  EXPECT_EQ(drawn, "WarningThe configuration file \"" + path + "\" cannot be found");
}

TEST_F(MessageDialogGui, ATooLongMessageMovesTheWindowToTheTop) {
  std::string message;
  for (int i = 1; i <= 80; ++i) message += "line " + std::to_string(i) + "|";
  TfMessageDialogBx dialog;
  dialog.Prepare(dkInformation, message, "Continue", "", 0, "", icNone);
  ShowActive(dialog);
  const QRect screen = dialog.screen()->geometry();
  EXPECT_LE(dialog.height(), screen.height());
  // Paints at once, so the position is read after the window has been drawn with its full message.
  dialog.repaint();
  EXPECT_EQ(dialog.pos().y(), screen.top());
  // The look that keeps a dialog centred for a moment leaves it there.
  const auto watching = [&] {
    const auto timers = dialog.findChildren<QTimer*>();
    return std::any_of(timers.begin(), timers.end(), [](const QTimer* t) { return t->isActive(); });
  };
  // A timer still running could move the window after the check, so the position is read again
  // once all timers under the dialog have stopped, with 20 seconds allowed for that.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watching(); }, 20000));
  EXPECT_EQ(dialog.pos().y(), screen.top());
}

// A screen reader finds the text the window paints itself: a label on each
// line drawn, which paints nothing, and the whole message as description.
TEST_F(MessageDialogGui, TheMessageIsThereForScreenReadersWithoutAPixelChanged) {
  const auto texts = [](const TfMessageDialogBx& dialog) {
    QStringList shown;
    for (const QWidget* label : dialog.TextLabels())
      shown.push_back(qobject_cast<const QLabel*>(label)->text());
    return shown;
  };
  TfMessageDialogBx alert;
  // The double bar makes an empty line. It gets no label and is left out of the description, but
  // it keeps its height in the window.
  alert.Prepare(dkAlert, "A necessary file is missing||style", "OK", "", 0, "", icNone);
  ShowActive(alert);
  EXPECT_EQ(texts(alert), (QStringList{"A necessary file is missing", "style"}));
  EXPECT_EQ(alert.accessibleDescription(), "A necessary file is missing\nstyle");
  // Each label stands on its line: the second below the empty one.
  const int l = LineHeight(alert);
  // Lines start at 5 and are l apart, so the empty one sits at 5 + l and style at 5 + 2l. The size
  // is asserted first because the next check indexes the list.
  ASSERT_EQ(alert.TextLabels().size(), 2);
  EXPECT_EQ(alert.TextLabels()[1]->geometry().topLeft(), QPoint(10, 5 + 2 * l));
  alert.Timer->stop();  // no flash between the two pictures
  const QImage withLabels = alert.grab().toImage();
  // With the labels hidden the picture must stay the same, which shows that the window paints the
  // text and the labels add nothing to it.
  for (QWidget* label : alert.TextLabels()) label->hide();
  EXPECT_EQ(alert.grab().toImage(), withLabels);

  // A message cut for its length: the mark is read out too.
  TfMessageDialogBx cut;
  // Counts the lines that would fill the bare screen height. The message below has five more, so
  // it cannot fit on any screen size, even before the button takes its share.
  const int screenLines = QGuiApplication::primaryScreen()->geometry().height() / LineHeight(cut);
  std::string longMessage = "1";
  for (int i = 2; i <= screenLines + 5; ++i) longMessage += "|" + std::to_string(i);
  cut.Prepare(dkInformation, longMessage, "Continue", "", 0, "", icNone);
  ASSERT_FALSE(cut.TextLabels().isEmpty());
  EXPECT_EQ(texts(cut).back(), "MESSAGE TOO LONG");

  // The typed answer's box is named by its prompt, and only there.
  TfMessageDialogBx prompt;
  prompt.Prepare(dkInput, "Delay|Delay in seconds between slides", "", "", 0, "10", icNone);
  EXPECT_EQ(prompt.eb->accessibleName(), "Delay in seconds between slides");
  EXPECT_EQ(texts(prompt), QStringList{"Delay in seconds between slides"});
  // An alert asks nothing, so its unused box carries no name.
  EXPECT_EQ(alert.eb->accessibleName(), "");
}

// A screen reader hears a message once and whole: the labels of the lines
// are out of the dialog's accessible children (a reader read the longer
// ones, then the description again), and a prompt is only its field's name.
TEST_F(MessageDialogGui, AScreenReaderHearsTheMessageOnceAndWhole) {
  struct Case {
    DialogKind kind;
    std::string message;
    QString description, fieldName;
  };
  // The first two kinds speak through the description. The prompt leaves that empty and names the
  // field instead, since filling both would have it read twice.
  for (const Case& c : {
           Case{dkAlert, "A necessary file is missing||style", "A necessary file is missing\nstyle",
                ""},
           Case{dkInformation, "One|two", "One\ntwo", ""},
           Case{dkInput, "Delay|Delay in seconds between slides", "",
                "Delay in seconds between slides"},
       }) {
    SCOPED_TRACE(c.message);
    TfMessageDialogBx dialog;
    dialog.Prepare(c.kind, c.message, "OK", "", 0, "10", icNone);
    ShowActive(dialog);
    ASSERT_FALSE(dialog.TextLabels().isEmpty());
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Dialog);
    EXPECT_EQ(tree->text(QAccessible::Description), c.description);
    QList<QObject*> children;
    for (int i = 0; i < tree->childCount(); ++i) {
      QAccessibleInterface* child = tree->child(i);
      ASSERT_NE(child, nullptr);
      // Both directions must agree: leaving out the labels shifts the positions, and a child's
      // index has to be the one it was fetched by.
      EXPECT_EQ(tree->indexOfChild(child), i);
      EXPECT_NE(child->role(), QAccessible::StaticText)
          << child->text(QAccessible::Name).toStdString();
      children.push_back(child->object());
    }
    EXPECT_TRUE(children.contains(dialog.bu1));
    // Expected for all three kinds, including those that do not show the box.
    EXPECT_TRUE(children.contains(dialog.eb));
    for (QWidget* label : dialog.TextLabels()) {
      EXPECT_FALSE(children.contains(label));
      // A label still has an accessible interface of its own; the dialog just does not count it as
      // a child, hence -1.
      EXPECT_EQ(tree->indexOfChild(QAccessible::queryAccessibleInterface(label)), -1);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.eb)->text(QAccessible::Name),
              c.fieldName);
  }
}

// Where the window system's frame would have buttons, the dialog draws its
// title and border itself: the same layout below the title, the prompt of
// a typed question readable there, and a drag of the title moves it (here
// by the dialog itself: no window system moves it).
TEST_F(MessageDialogGui, ItsOwnFrameKeepsTheLayoutBelowATitleThatMovesIt) {
  // The second argument chooses the frame: false leaves it to the window system, true has the
  // dialog draw its own. The framed one is never shown, as Prepare alone settles its layout.
  TfMessageDialogBx framed(nullptr, false);
  framed.Prepare(dkInput, "Delay|Delay in seconds between slides", "OK", "Cancel", 0, "10", icNone);
  TfMessageDialogBx own(nullptr, true);
  own.Prepare(dkInput, "Delay|Delay in seconds between slides", "OK", "Cancel", 0, "10", icNone);
  own.Timer->stop();
  ShowActive(own);

  EXPECT_TRUE(own.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(framed.ClientOrigin(), QPoint(0, 0));
  const QPoint origin = own.ClientOrigin();
  EXPECT_EQ(origin.x(), 0);
  EXPECT_GE(origin.y(), LineHeight(own));
  // The title adds height only. ClientOrigin is the offset from the window's corner to the layout
  // below the title, and the widgets are shifted by exactly that much.
  EXPECT_EQ(own.size(), framed.size() + QSize(0, origin.y()));
  for (const auto& [mine, theirs] : {std::pair<QWidget*, QWidget*>{own.bu1, framed.bu1},
                                     {own.bu2, framed.bu2},
                                     {own.eb, framed.eb}})
    EXPECT_EQ(mine->geometry(), theirs->geometry().translated(origin));
  ASSERT_EQ(own.TextLabels().size(), framed.TextLabels().size());
  EXPECT_EQ(own.TextLabels()[0]->geometry(), framed.TextLabels()[0]->geometry().translated(origin));

  // Navy while active with the caption in white on it; the border black;
  // below the title the dialog's own picture.
  const QImage picture = own.grab().toImage();
  // Taken 20 pixels from the right edge, away from the caption on the left.
  EXPECT_EQ(picture.pixelColor(own.width() - 20, origin.y() / 2), QColor(0, 0, 128));
  bool captionDrawn = false;
  // Glyph positions depend on the font, so one white pixel anywhere near the left end is enough.
  // Starting at 1 skips the black border.
  for (int x = 1; x < 80 && !captionDrawn; ++x)
    for (int y = 1; y < origin.y() - 1 && !captionDrawn; ++y)
      captionDrawn = picture.pixelColor(x, y) == QColor(255, 255, 255);
  EXPECT_TRUE(captionDrawn) << "no caption in the title";
  EXPECT_EQ(own.windowTitle(), "Delay");
  EXPECT_EQ(picture.pixelColor(0, origin.y() + 5), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(own.width() / 2, own.height() - 1), QColor(Qt::black));

  const QPoint start = own.pos();
  const QPoint press(own.width() / 2, origin.y() / 2);
  const QPoint pressGlobal = own.mapToGlobal(press);
  QTest::mousePress(&own, Qt::LeftButton, Qt::NoModifier, press);
  // Each offset is measured from the press, not from the step before. The window therefore ends at
  // (30, 40), the last offset, and not at their sum of (44, 61).
  for (const QPoint way : {QPoint(2, 1), QPoint(12, 20), QPoint(30, 40)}) {
    // The local point stays the same while the global one moves, so the drag has to be worked out
    // from global positions.
    QMouseEvent move(QEvent::MouseMove, QPointF(press), QPointF(pressGlobal + way), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&own, &move);
  }
  QTest::mouseRelease(&own, Qt::LeftButton, Qt::NoModifier, press);
  EXPECT_EQ(own.pos(), start + QPoint(30, 40));
  // A press below the title moves nothing.
  QTest::mousePress(&own, Qt::LeftButton, Qt::NoModifier, QPoint(5, origin.y() + 5));
  QMouseEvent below(QEvent::MouseMove, QPointF(5, origin.y() + 5),
                    QPointF(own.mapToGlobal(QPoint(5, origin.y() + 5)) + QPoint(30, 40)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&own, &below);
  EXPECT_EQ(own.pos(), start + QPoint(30, 40));
}

TEST_F(MessageDialogGui, HelpButtonShowsTheTopicAndKeepsTheDialogOpen) {
  TfMessageDialogBx dialog;
  // The 2 is the help topic. With 0, as in the other dialogs here, no Help button is shown.
  dialog.Prepare(dkInformation, "Pick a source text file", "Continue", "", 2, "", icNone);
  ShowActive(dialog);
  ASSERT_FALSE(dialog.buHelp->isHidden());
  // QRect's bottom is the last row inside the rectangle, so 1 leads to the edge and 10 is the gap
  // between the buttons.
  EXPECT_EQ(dialog.buHelp->geometry().top(), dialog.bu1->geometry().bottom() + 1 + 10);
  dialog.buHelp->click();
  // The viewer is found by object name among the dialog's children, so both that name and the
  // parent are relied on here.
  auto* viewer = dialog.findChild<QTextBrowser*>("helpViewer");
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->source().fragment(), "topic2");
  EXPECT_TRUE(viewer->toPlainText().contains("six hyphens"));
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(MessageDialogGui, ShowInfoAnswersYesOnEnter) {
  // Must exist before ShowInfo is called, because that call returns only after the dialog has been
  // answered.
  ModalAnswer answer([](QWidget* modal) {
    auto* dialog = qobject_cast<TfMessageDialogBx*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Information");
    Key(modal, Qt::Key_Return);
  });
  EXPECT_TRUE(ShowInfo("Not enough text to create a presentation from"));
  EXPECT_TRUE(answer.Answered());
}

TEST_F(MessageDialogGui, PromptValueHandsBackTheBoxTextOnEscape) {
  ModalAnswer answer([](QWidget* modal) {
    auto* dialog = qobject_cast<TfMessageDialogBx*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Delay");
    EXPECT_EQ(dialog->Message, "Delay in seconds between slides");
    EXPECT_EQ(dialog->BackgroundColour(), 0x00C0C0C0u);
    EXPECT_EQ(dialog->TextColour(), 0x00FF0000u);
    EXPECT_EQ(dialog->eb->text(), "10");
    EXPECT_EQ(dialog->width(), 342);
    EXPECT_EQ(dialog->eb->geometry().top(), LineHeight(*dialog) + 20);
    // The box starts at l + 20 and the window ends 46 below that, which makes l + 66; the width of
    // 342 does not follow the text.
    EXPECT_EQ(dialog->height(), LineHeight(*dialog) + 66);
    dialog->eb->selectAll();
    QTest::keyClicks(dialog->eb, "25");
    // Escape does not restore the 10: what stands in the box is handed back all the same.
    Key(modal, Qt::Key_Escape);
  });
  std::string result = "unchanged";
  PromptValue("Delay", "Delay in seconds between slides", "10", result);
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(result, "25");
}

TEST_F(MessageDialogGui, RunMessageDialogAnswersNoFromTheSecondButton) {
  ModalAnswer answer([](QWidget* modal) {
    auto* dialog = qobject_cast<TfMessageDialogBx*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->bu2->click();
  });
  // A start value of its own, so that any write through the pointer would show.
  std::string value = "kept";
  EXPECT_FALSE(RunMessageDialog(dkChoice, "Quit now?", "Yes", "No", 0, &value));
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(value, "kept");  // only the input kind writes the value back
}

TEST_F(MessageDialogGui, ShowNoteBeepsThenShowsAWarningBox) {
  // Starts at -1 and is filled while the box is open, so a 1 afterwards proves that the beep came
  // first and that the callback ran.
  int beepsWhenShown = -1;
  ModalAnswer answer([&](QWidget* modal) {
    beepsWhenShown = beeps_;
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Note");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // The bar becomes a line break, and plain text format keeps a path from being taken for
    // markup.
    EXPECT_EQ(box->text(), "Trouble making a backup for\n/tmp/a.htm");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
  });
  ShowNote("Trouble making a backup for|/tmp/a.htm");
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(beepsWhenShown, 1);
}

}  // namespace

namespace {

// A compositor may hide a modal dialog without telling (Wayland has no
// minimised state to report): when the window it belongs to takes the
// focus, the dialog comes back on top; a window of the dialog's own keeps
// the focus it was given.
// A dialog asked for while a window is in use belongs to that window: its
// transient parent, which compositors centre it over (on Wayland the
// toplevel's parent), and its screen.
TEST_F(MessageDialogGui, ADialogBelongsToTheWindowInUse) {
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  // The call below names no owner. The dialog has to find the window in use, so this one must be
  // active first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  QWindow* parent = nullptr;
  ModalAnswer answer([&](QWidget* modal) {
    // Noted while the dialog is open, since its window may be gone once the call has returned.
    parent = modal->windowHandle()->transientParent();
    QTest::keyClick(modal, Qt::Key_Return);
  });
  EXPECT_TRUE(
      RunMessageDialog(dkInformation, "The page is written", "Continue", "", 0, nullptr, icNone));
  ASSERT_TRUE(answer.Answered());
  EXPECT_EQ(parent, owner.windowHandle());
}

TEST_F(MessageDialogGui, AModalDialogComesBackWhenItsOwnerTakesTheFocus) {
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  TfMessageDialogBx dialog(&owner);
  dialog.Prepare(dkAlert, "A necessary file is missing|style", "OK", "", 0, "", icNone);
  // show returns at once, unlike the blocking functions, so the dialog has to be made modal by
  // hand.
  dialog.setModal(true);
  ShowActive(dialog);

  // The dialog is active before the owner is touched. Without this flag the wait below could
  // succeed at once, before any focus had moved.
  bool ownerHadFocus = false;
  const auto watch =
      QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged,
                       [&](QWindow* w) { ownerHadFocus |= w == owner.windowHandle(); });
  owner.activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ownerHadFocus && dialog.isActiveWindow(); }));
  // The lambda refers to local variables, so it is disconnected before later focus changes and the
  // end of the test.
  QObject::disconnect(watch);

  // Declared after the dialog, so it is destroyed first and leaves its parent's list before the
  // dialog deletes its children.
  QWidget ownWindow(&dialog, Qt::Window);
  ownWindow.resize(100, 100);
  ownWindow.show();
  ownWindow.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&ownWindow));
  // Let a wrongly queued return run, then look again.
  QCoreApplication::processEvents();
  EXPECT_TRUE(ownWindow.isActiveWindow());
}

}  // namespace
