#pragma once
// Small controls of the main window that Qt has no direct counterpart for,
// and the per-control Tag.

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <string_view>

#include "util/qt/QtConvert.h"

namespace glenvor::qt {

// The small integer every control carries (a toggle's state, a swatch's
// colour index, the window's resize guard).
int Tag(const QObject* control);
void SetTag(QObject* control, int value);

// Gives `control` the row `name` of the main window's table
// (ui/MainLayout.h): its name, place, caption, hint and spoken name, and a
// Tag of 0.
void ApplyRow(QWidget& control, std::string_view name);

// A new control of `form` as the table's row `name` says.
template <class Control>
Control* MakeControl(QWidget& form, std::string_view name) {
  auto* control = new Control(&form);
  ApplyRow(*control, name);
  return control;
}

// The tab order of the table's controls on `form`.
void SetTableTabOrder(QWidget& form);

// Holds a control's Tag at 1 for one scope (a guard against entering a
// handler again) and puts it back to 0 when the scope ends, also by an
// exception.
class TagGuard {
 public:
  explicit TagGuard(QObject* control) : control_(control) { SetTag(control_, 1); }
  ~TagGuard() { SetTag(control_, 0); }
  TagGuard(const TagGuard&) = delete;
  TagGuard& operator=(const TagGuard&) = delete;

 private:
  QObject* control_;
};

// The green tick of an "on" toggle: 18 x 18 on a transparent ground.
QPixmap TickPicture();

// The keyboard focus round the edge of `control`, when it has the focus and
// the user has been using the keys (a mouse press hides it again): a frame
// two pixels deep of black and white blocks in turn, so that half of it
// stands out on any skin, light, dark or busy. Called at the end of the
// control's paint.
void DrawFocusFrame(QWidget& control);
// How deep the focus frame is, in pixels.
inline constexpr int kFocusFrameDepth = 2;

// Enter (Return, or Enter on the keypad) with no modifier: the key that
// presses the focused button, as Space does.
bool IsEnterKey(const QKeyEvent* event);

// A standard control that draws the focus frame over its own look.
template <class Base>
class Focused : public Base {
 public:
  using Base::Base;

 protected:
  bool event(QEvent* event) override {
    const bool handled = Base::event(event);
    if (event->type() == QEvent::Paint)
      DrawFocusFrame(*this);
    else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
      this->update();  // the whole control, its frame included
    return handled;
  }
};

// A push button of the window (Create, Quit): Enter presses it as Space
// does.
class PushButton : public Focused<QPushButton> {
 public:
  using Focused<QPushButton>::Focused;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A small button of the bottom row; it takes the focus from Tab (a click
// leaves the focus where it is) and shows it with the focus frame. Enter
// presses it as Space does, and its hint shows when the keys bring the
// focus to it, as the mouse shows it on hover.
class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowHint();
  // The focus came by Tab, whose release hides every tooltip: the hint is
  // shown again then.
  bool hintOnRelease_ = false;
};

// A click as a control without a button of its own takes it: the left
// button pressed on the control and released over it.
class ClickState {
 public:
  void Press(QMouseEvent* event);
  // True when this release completes a click on a control of `area`.
  bool Release(QMouseEvent* event, const QRect& area);

 private:
  bool pressed_ = false;
};

// A picture that sizes itself to its content and reports clicks over its
// whole area, whether it shows a picture or not; it takes the focus from
// Tab, and then Space clicks it.
class ImageBox : public QLabel {
  Q_OBJECT
 public:
  explicit ImageBox(QWidget* parent);
  const QPixmap& Picture() const { return picture_; }
  // Takes a copy of `picture`; a non-empty one sets the box's size.
  void SetPicture(const QPixmap& picture);
  // As a click does (assistive technology's action).
  void Click() { emit clicked(); }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  ClickState click_;
};

// An on/off picture (a toggle): on while its Tag is 1. To assistive
// technology it is a check box named by its accessible name, with a Toggle
// action, that tells when its Tag flips.
class ToggleBox : public ImageBox {
  Q_OBJECT
 public:
  explicit ToggleBox(QWidget* parent);
  bool Checked() const { return Tag(this) == 1; }

 protected:
  bool event(QEvent* event) override;
};

// A surface that the window paints on demand (a colour swatch); it keeps
// what was last painted so a repaint shows it again. It takes the focus
// from Tab, and then Space and Enter click it.
class PaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit PaintBox(QWidget* parent);
  // Fills the whole box with `ground` and writes `text` at its top-left
  // corner in the window's font, bold, black.
  void Paint(const QColor& ground, const QString& text);
  bool Painted() const { return painted_; }
  QColor Ground() const { return ground_; }
  QString Text() const { return text_; }
  // As a click does; to assistive technology the box is a button with a
  // Press action.
  void Click() { emit clicked(); }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool painted_ = false;
  ClickState click_;
  QColor ground_;
  QString text_;
};

}  // namespace glenvor::qt
