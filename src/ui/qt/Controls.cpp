#include "ui/qt/Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>
#include <algorithm>
#include <initializer_list>

namespace glenvor::qt {

int Tag(const QObject* control) { return control->property("Tag").toInt(); }

void SetTag(QObject* control, int value) { control->setProperty("Tag", value); }

QPixmap TickPicture() {
  QPixmap picture(18, 18);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tick;
  tick.moveTo(2.5, 9.5);
  tick.lineTo(7, 14);
  tick.lineTo(15.5, 3.5);
  p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
  return picture;
}

namespace {

// Whether the user is working with the keys: set by a key press, cleared by
// a mouse press anywhere in the program. The frame follows it, as browsers
// show focus only to keyboard users, so the window looks as it always did
// until a key is used.
class KeyboardUse : public QObject {
 public:
  static KeyboardUse& Instance() {
    static KeyboardUse* use = new KeyboardUse(QCoreApplication::instance());
    return *use;
  }
  bool Active() const { return active_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
      Set(true);
    else if (event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonDblClick)
      Set(false);
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit KeyboardUse(QObject* app) : QObject(app) {
    if (app) app->installEventFilter(this);
  }
  void Set(bool active) {
    if (active == active_) return;
    active_ = active;
    if (QWidget* focused = QApplication::focusWidget()) focused->update();
  }
  bool active_ = false;
};

}  // namespace

void DrawFocusFrame(QWidget& control) {
  if (!control.hasFocus() || !KeyboardUse::Instance().Active()) return;
  QPainter painter(&control);
  const QRect edge = control.rect().adjusted(0, 0, -1, -1);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(edge);
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.drawRect(edge);
}

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) { setFocusPolicy(Qt::TabFocus); }

void SpeedButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  DrawFocusFrame(*this);
}

namespace {

bool IsKey(const QKeyEvent* event, std::initializer_list<int> keys) {
  if (event->modifiers() & ~Qt::KeypadModifier) return false;
  return std::find(keys.begin(), keys.end(), event->key()) != keys.end();
}

}  // namespace

void ClickState::Press(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

bool ClickState::Release(QMouseEvent* event, const QRect& area) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && area.contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  return click;
}

ImageBox::ImageBox(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }

void ImageBox::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  DrawFocusFrame(*this);
}

void ImageBox::keyPressEvent(QKeyEvent* event) {
  if (IsKey(event, {Qt::Key_Space}))
    emit clicked();
  else
    QLabel::keyPressEvent(event);
}

void ImageBox::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  setPixmap(picture_);
  if (!picture_.isNull()) resize(picture_.size());
}

void ImageBox::mousePressEvent(QMouseEvent* event) { click_.Press(event); }

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.Release(event, rect())) emit clicked();
}

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::TabFocus); }

void PaintBox::keyPressEvent(QKeyEvent* event) {
  if (IsKey(event, {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}))
    emit clicked();
  else
    QWidget::keyPressEvent(event);
}

void PaintBox::Paint(const QColor& ground, const QString& text) {
  painted_ = true;
  ground_ = ground;
  text_ = text;
  update();
}

void PaintBox::paintEvent(QPaintEvent*) {
  if (painted_) {
    QPainter p(this);
    p.fillRect(rect(), ground_);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, text_);
  }
  DrawFocusFrame(*this);
}

void PaintBox::mousePressEvent(QMouseEvent* event) { click_.Press(event); }

void PaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.Release(event, rect())) emit clicked();
}

}  // namespace glenvor::qt
