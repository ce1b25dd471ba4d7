#pragma once
// Small controls of the main window that Qt has no direct counterpart for,
// and the per-control Tag.

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "util/qt/QtConvert.h"

namespace glenvor::qt {

// The small integer every control carries (a toggle's state, a swatch's
// colour index, the window's resize guard).
int Tag(const QObject* control);
void SetTag(QObject* control, int value);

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
// the user has been using the keys (a mouse press hides it again): a white
// frame with a black dotted one on it, so that it shows on a light skin and
// on a dark one. Called at the end of the control's paint.
void DrawFocusFrame(QWidget& control);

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

// A small button of the bottom row; it takes the focus from Tab (a click
// leaves the focus where it is) and shows it with the focus frame.
class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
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
