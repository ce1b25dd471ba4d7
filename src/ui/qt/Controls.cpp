/*
 * Builds the main window's controls from the layout table and gives them keyboard, mouse and
 * screen reader behaviour. ApplyRow names and places a control, and SetTableTabOrder later finds
 * it by that name, so the controls have to exist before the tab order is set. The picture and
 * swatch boxes turn a completed mouse click, a key or an assistive action into the same clicked
 * signal; what follows is up to the listener. A program-wide event filter records whether keys or
 * the mouse were used last, and DrawFocusFrame reads it on each paint.
 */
#include "ui/qt/Controls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>
#include <QVariant>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "ui/MainLayout.h"

namespace glenvor::qt {

// A control whose Tag was never set reads as 0, since an invalid QVariant converts to 0.
int Tag(const QObject* control) { return control->property("Tag").toInt(); }

// Setting the dynamic property sends the control a DynamicPropertyChange event, which is how
// ToggleBox learns of a flip.
void SetTag(QObject* control, int value) { control->setProperty("Tag", value); }

namespace {

// The length is passed along because a string_view need not end in a null character.
QString FromTable(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void ApplyRow(QWidget& control, std::string_view name) {
  const MainControlRow& row = MainControl(name);
  control.setObjectName(FromTable(row.Name));
  control.setGeometry(row.Left, row.Top, row.Width, row.Height);
  SetTag(&control, 0);
  if (!row.Caption.empty()) {
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
      button->setText(FromTable(row.Caption));
    if (auto* label = qobject_cast<QLabel*>(&control)) {
      label->setText(FromTable(row.Caption));
      // Without this QLabel would guess the format, and a caption that looks like markup would be
      // rendered as such.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
  }
  if (!row.Hint.empty()) control.setToolTip(FromTable(row.Hint));
  if (!row.Said.empty()) control.setAccessibleName(FromTable(row.Said));
  // A small button's face is a letter: its hint is told as well.
  if (qobject_cast<SpeedButton*>(&control)) control.setAccessibleDescription(FromTable(row.Hint));
}

// Rows with a negative Tab stay out of the order. Only direct children of `form` are found, by the
// object name ApplyRow gave them.
void SetTableTabOrder(QWidget& form) {
  std::vector<const MainControlRow*> rows;
  for (const MainControlRow& row : kMainControls)
    if (row.Tab >= 0) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(),
            [](const MainControlRow* a, const MainControlRow* b) { return a->Tab < b->Tab; });
  QWidget* before = nullptr;
  for (const MainControlRow* row : rows) {
    auto* control = form.findChild<QWidget*>(FromTable(row->Name), Qt::FindDirectChildrenOnly);
    // A row without a control is left out of the chain: with A, a missing B and C, A is linked
    // straight to C.
    if (!control) continue;
    if (before) QWidget::setTabOrder(before, control);
    before = control;
  }
}

QPixmap TickPicture() {
  QPixmap picture(18, 18);
  // A new pixmap's content is undefined until it is filled.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tick;
  tick.moveTo(2.5, 9.5);
  tick.lineTo(7, 14);
  tick.lineTo(15.5, 3.5);
  // The round pen reaches 1.5 beyond the path, so the tick covers x from 1 to 17 and y from 2 to
  // 15.5 and is not cut off by the 18 x 18 picture.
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
  // Made on first use, which must come after the application object exists, or no filter is
  // installed. The application owns it, so it must not be used once that is gone.
  static KeyboardUse& Instance() {
    static KeyboardUse* use = new KeyboardUse(QCoreApplication::instance());
    return *use;
  }
  bool Active() const { return active_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // ShortcutOverride counts too, because a key that triggers a shortcut may never arrive as a
    // KeyPress.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
      Set(true);
    else if (event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonDblClick)
      Set(false);
    // The base returns false, so the watched events go on to their receivers.
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit KeyboardUse(QObject* app) : QObject(app) {
    if (app) app->installEventFilter(this);
  }
  void Set(bool active) {
    // Repaints only on a real change, not at every key; only the focused widget can be showing a
    // frame.
    if (active == active_) return;
    active_ = active;
    if (QWidget* focused = QApplication::focusWidget()) focused->update();
  }
  bool active_ = false;
};

}  // namespace

// Has to run while `control` is handling its paint event, since Qt allows painting on a widget
// only then. The focus is tested first, so the filter is set up when a focused control first
// paints.
void DrawFocusFrame(QWidget& control) {
  if (!control.hasFocus() || !KeyboardUse::Instance().Active()) return;
  QPainter painter(&control);
  const int d = kFocusFrameDepth;
  const int w = control.width(), h = control.height();
  // Square blocks d deep, black and white in turn round the edge: on any
  // ground one of the two stands out.
  const auto block = [&](int x, int y, int n) {
    painter.fillRect(x, y, d, d, n % 2 ? Qt::white : Qt::black);
  };
  // A width of 18 gives nine blocks, at x = 0, 2, up to 16, starting with black. With an odd width
  // the last block runs past the edge and is clipped.
  for (int i = 0, x = 0; x < w; ++i, x += d) {
    block(x, 0, i);
    block(x, h - d, i);
  }
  for (int i = 0, y = 0; y < h; ++i, y += d) {
    block(0, y, i);
    block(w - d, y, i);
  }
}

bool IsEnterKey(const QKeyEvent* event) {
  // Enter on the keypad carries KeypadModifier, so that one is let through; Shift+Enter is not.
  return !(event->modifiers() & ~Qt::KeypadModifier) &&
         (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
  // Holding Enter down clicks once here; the repeats go to the base class.
  if (IsEnterKey(event) && !event->isAutoRepeat())
    click();
  else
    Focused<QPushButton>::keyPressEvent(event);
}

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) { setFocusPolicy(Qt::TabFocus); }

void SpeedButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  DrawFocusFrame(*this);
}

void SpeedButton::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event) && !event->isAutoRepeat())
    click();
  else
    QToolButton::keyPressEvent(event);
}

// Tab moves the focus on its press, so its release arrives at the newly focused button. The base
// handler runs first and the flag is cleared, so the hint is brought back once.
void SpeedButton::keyReleaseEvent(QKeyEvent* event) {
  QToolButton::keyReleaseEvent(event);
  if (hintOnRelease_ && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
    hintOnRelease_ = false;
    ShowHint();
  }
}

void SpeedButton::focusInEvent(QFocusEvent* event) {
  QToolButton::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
      reason == Qt::ShortcutFocusReason) {
    // A shortcut brings no Tab release to wait for, so its hint is shown just now.
    hintOnRelease_ = reason != Qt::ShortcutFocusReason;
    ShowHint();
  }
}

void SpeedButton::focusOutEvent(QFocusEvent* event) {
  QToolButton::focusOutEvent(event);
  // Otherwise a flag left from this visit could bring up the hint at a later Tab release.
  hintOnRelease_ = false;
  // The text is compared so that another control's tooltip is left standing.
  if (QToolTip::isVisible() && QToolTip::text() == toolTip()) QToolTip::hideText();
}

void SpeedButton::ShowHint() {
  // Under the button, where the mouse's hint would stand.
  if (!toolTip().isEmpty()) QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
}

namespace {

// Any modifier but the keypad's makes this false, so Ctrl+Space goes on to the base class.
bool IsKey(const QKeyEvent* event, std::initializer_list<int> keys) {
  if (event->modifiers() & ~Qt::KeypadModifier) return false;
  return std::find(keys.begin(), keys.end(), event->key()) != keys.end();
}

}  // namespace

void ClickState::Press(QMouseEvent* event) {
  // Pressing another button while the left one is held sets this to false and so calls off the
  // click.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

// `area` is in the control's own coordinates. For an 18 x 18 box it holds 0 to 17, so a release at
// x = 18 is no click. Any release ends the press, whether it counted or not.
bool ClickState::Release(QMouseEvent* event, const QRect& area) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && area.contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  return click;
}

namespace {

// A toggle to assistive technology: a check box with its state and a
// Toggle action (without it a screen reader finds an unnamed picture).
class ToggleAccessible : public QAccessibleWidget {
 public:
  explicit ToggleAccessible(ToggleBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    // Read from the Tag at each request, so there is no second copy to keep in step.
    s.checked = Box()->Checked();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    // Press is accepted as well as Toggle. Click only emits the signal; the Tag changes when a
    // listener sets it.
    if (name == toggleAction() || name == pressAction())
      Box()->Click();
    else
      QAccessibleWidget::doAction(name);
  }

 private:
  ToggleBox* Box() const { return static_cast<ToggleBox*>(widget()); }
};

// A colour swatch to assistive technology: a button that opens the colour
// dialog.
class SwatchAccessible : public QAccessibleWidget {
 public:
  explicit SwatchAccessible(PaintBox* box) : QAccessibleWidget(box, QAccessible::Button) {}
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  // The box is the timer's context object, so the call is dropped if the box is destroyed first.
  void doAction(const QString& name) override {
    // Later, not inside the request: the colour dialog is modal, and the
    // assistive technology that asked must not wait for it to close.
    if (name == pressAction())
      QTimer::singleShot(0, widget(), [box = static_cast<PaintBox*>(widget())] { box->Click(); });
    else
      QAccessibleWidget::doAction(name);
  }
};

// Qt asks with the class name of the object and then those of its base classes, so a match makes
// the cast valid. A null result leaves the object to other factories or Qt's own.
QAccessibleInterface* ControlAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(ToggleBox::staticMetaObject.className()))
    return new ToggleAccessible(static_cast<ToggleBox*>(object));
  if (className == QLatin1String(PaintBox::staticMetaObject.className()))
    return new SwatchAccessible(static_cast<PaintBox*>(object));
  return nullptr;
}

void InstallAccessibleFactory() {
  // Every box's constructor comes through here, but the static's initialiser runs once, so the
  // factory is installed a single time.
  static const bool installed = [] {
    QAccessible::installFactory(ControlAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace

ImageBox::ImageBox(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }

ToggleBox::ToggleBox(QWidget* parent) : ImageBox(parent) { InstallAccessibleFactory(); }

bool ToggleBox::event(QEvent* event) {
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "Tag") {
    QAccessible::State changed;
    // This marks which state has changed, not its new value; a screen reader gets that from
    // ToggleAccessible::state().
    changed.checked = true;
    QAccessibleStateChangeEvent flipped(this, changed);
    QAccessible::updateAccessibility(&flipped);
  }
  return ImageBox::event(event);
}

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
  // A null picture keeps the old size; taking its size of 0 x 0 would leave nothing to click or to
  // draw the focus frame on.
  if (!picture_.isNull()) resize(picture_.size());
}

void ImageBox::mousePressEvent(QMouseEvent* event) { click_.Press(event); }

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.Release(event, rect())) emit clicked();
}

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::TabFocus);
  InstallAccessibleFactory();
}

void PaintBox::keyPressEvent(QKeyEvent* event) {
  if (IsKey(event, {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}))
    emit clicked();
  else
    QWidget::keyPressEvent(event);
}

// Only stores the values and asks for a repaint; the drawing happens later in paintEvent, which
// can repeat it whenever the box is uncovered.
void PaintBox::Paint(const QColor& ground, const QString& text) {
  painted_ = true;
  ground_ = ground;
  text_ = text;
  update();
}

void PaintBox::paintEvent(QPaintEvent*) {
  // Until the first Paint call the box draws no ground or text of its own, only the focus frame.
  if (painted_) {
    QPainter p(this);
    p.fillRect(rect(), ground_);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, text_);
  }
  // Last, since the ground fills the whole box and would cover the frame.
  DrawFocusFrame(*this);
}

void PaintBox::mousePressEvent(QMouseEvent* event) { click_.Press(event); }

void PaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.Release(event, rect())) emit clicked();
}

}  // namespace glenvor::qt
