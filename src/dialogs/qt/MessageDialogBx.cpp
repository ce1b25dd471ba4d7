#include "dialogs/qt/MessageDialogBx.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "dialogs/qt/DialogOwner.h"
#include "dialogs/qt/DialogQt.h"
#include "dialogs/qt/HelpViewer.h"
#include "dialogs/qt/TfMessageDialogBx.h"
#include "util/qt/QtConvert.h"
#include "windowsys/qt/Frame.h"
#include "windowsys/qt/ModalGuard.h"

namespace glenvor {

namespace {

// The dialog's font and its screen, as Qt measures them.
class QtDialogMetrics : public DialogMetrics {
 public:
  explicit QtDialogMetrics(const QWidget& widget)
      : metrics_(widget.font()),
        screen_(widget.screen() ? widget.screen() : QGuiApplication::primaryScreen()) {}

  int TextWidth(const std::string& text) const override {
    return metrics_.horizontalAdvance(qt::ToDisplay(text));
  }
  int TextHeight(const std::string&) const override { return metrics_.height(); }
  int ScreenWidth() const override { return screen_->geometry().width(); }
  int ScreenHeight() const override { return screen_->geometry().height(); }
  int PixelsPerInch() const override { return qRound(screen_->logicalDotsPerInchY()); }

 private:
  QFontMetrics metrics_;
  QScreen* screen_;
};

// A line of the message where it is drawn; it draws nothing itself, so the
// window looks as it did.
class SilentLabel : public QLabel {
 public:
  SilentLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// The dialog to assistive technology, without the labels of its lines: a
// screen reader reads the labels of a dialog as it opens, but skips the
// short ones, and then reads the description too, so the message came
// twice, the first time with lines missing. The message is said once, as
// the description (a prompt as its field's name).
class MessageAccessible : public QAccessibleWidget {
 public:
  explicit MessageAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}
  int childCount() const override { return int(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return int(Children().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  // The child widgets Qt would list, less the lines.
  QList<QWidget*> Children() const {
    QList<QWidget*> children;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && !w->isWindow() && !dynamic_cast<SilentLabel*>(w)) children.push_back(w);
    }
    return children;
  }
};

QAccessibleInterface* DialogAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TfMessageDialogBx::staticMetaObject.className()))
    return new MessageAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

// Installs the dialog's accessible interface once, and gives back `parent`:
// called before the dialog is made, since Qt keeps the first interface it
// makes for an object, and making the buttons may ask for the dialog's.
QWidget* WithDialogAccessible(QWidget* parent) {
  static const bool installed = [] {
    QAccessible::installFactory(DialogAccessible);
    return true;
  }();
  (void)installed;
  return parent;
}

// `origin`: where the layout's client area starts in the window (below a
// title the dialog draws itself).
void Place(QWidget* control, const ControlPlace& place, QPoint origin) {
  if (auto* button = qobject_cast<QPushButton*>(control))
    button->setText(qt::ToDisplay(place.Caption));
  if (place.Visible)
    control->setGeometry(place.Left + origin.x(), place.Top + origin.y(), place.Width,
                         place.Height);
  control->setVisible(place.Visible);
}

char LocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point.at(0).unicode() < 128)
    return static_cast<char>(point.at(0).unicode());
  return '.';
}

// The title the dialog draws itself, in the colours of a classic title
// bar: navy while the dialog is active, grey while not.
constexpr QRgb kTitleActive = 0x000080;
constexpr QRgb kTitleActiveText = 0xFFFFFF;
constexpr QRgb kTitleInactive = 0x808080;
constexpr QRgb kTitleInactiveText = 0xC0C0C0;

}  // namespace

TfMessageDialogBx::TfMessageDialogBx(QWidget* parent)
    : TfMessageDialogBx(parent, qt::DialogDrawsOwnFrame()) {}

TfMessageDialogBx::TfMessageDialogBx(QWidget* parent, bool drawsOwnFrame)
    : QDialog(WithDialogAccessible(parent),
              drawsOwnFrame ? Qt::Dialog | Qt::FramelessWindowHint
                            : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      bu1(new QPushButton(this)),
      bu2(new QPushButton(this)),
      buHelp(new QPushButton(QStringLiteral("Help"), this)),
      eb(new QLineEdit(this)),
      Timer(new QTimer(this)),
      TodaySource(LocalToday),
      DecimalSeparator(LocaleDecimalSeparator()) {
  setObjectName(QStringLiteral("fMessageDialogBx"));
  bu1->setObjectName(QStringLiteral("bu1"));
  bu2->setObjectName(QStringLiteral("bu2"));
  buHelp->setObjectName(QStringLiteral("buHelp"));
  eb->setObjectName(QStringLiteral("eb"));

  // Arial at a fixed pixel size: the layout does not follow the screen's
  // pixel density.
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  setFont(font);
  if (drawsOwnFrame) {
    titleFont_ = font;
    titleFont_.setWeight(QFont::Bold);
    origin_ = QPoint(0, QFontMetrics(titleFont_).height() + 4);
  }

  bu1->setDefault(true);
  for (QPushButton* b : {bu1, bu2, buHelp}) b->setFixedHeight(kDialogButtonHeight);
  eb->setFixedSize(kDialogEditWidth, kDialogEditHeight);
  eb->hide();
  setTabOrder(bu1, bu2);
  setTabOrder(bu2, buHelp);
  setTabOrder(buHelp, eb);

  frameWatch_ = new QTimer(this);
  frameWatch_->setInterval(20);
  connect(frameWatch_, &QTimer::timeout, this, &TfMessageDialogBx::WatchFrame);
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TfMessageDialogBx::TimerTimer);
  connect(bu1, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(bu2, &QPushButton::clicked, this, [this] { done(mrNo); });
  connect(buHelp, &QPushButton::clicked, this, &TfMessageDialogBx::buHelpClick);
  connect(eb, &QLineEdit::textChanged, this, &TfMessageDialogBx::ebChange);
  eb->installEventFilter(this);
  qt::GuardModalWindows();
}

TfMessageDialogBx::~TfMessageDialogBx() = default;

void TfMessageDialogBx::Prepare(DialogKind kind, const std::string& message,
                                const std::string& firstCaption, const std::string& secondCaption,
                                std::int32_t helpContext, const std::string& value,
                                InputCheck check) {
  Timer->stop();
  Kind = kind;
  Message = message;
  Check = check;
  InitialValue = value;
  if (check == icDateUpToReference || check == icDateFromReference)
    ReferenceDate = ReferenceDateFor(InitialValue, Today());

  layout_ =
      LayoutDialog(kind, message, firstCaption, secondCaption, helpContext, QtDialogMetrics(*this));
  // The caption from the start too, not only at activation: a compositor
  // may never activate the dialog, and its title would be the program's.
  if (kind == dkInput)
    setWindowTitle(qt::ToDisplay(layout_.Caption));
  else if (const KindLook* look = LookOfKind(kind))
    setWindowTitle(QString::fromLatin1(look->Caption));
  Message = layout_.Message;
  MaxTextHeight = layout_.MaxTextHeight;
  HelpContext = helpContext;
  setFixedSize(layout_.ClientWidth + origin_.x(), layout_.ClientHeight + origin_.y());

  Place(eb, layout_.Eb, origin_);
  Place(bu1, layout_.Bu1, origin_);
  Place(bu2, layout_.Bu2, origin_);
  Place(buHelp, layout_.BuHelp, origin_);
  ExposeText();

  if (layout_.Eb.Visible) {
    eb->setFocus();
    const QString initial =
        qt::ToDisplay(check == icPickList ? FirstChoice(InitialValue) : InitialValue);
    // The box is checked even when the initial text is empty, so that an
    // empty invalid text cannot be answered through the first button.
    if (eb->text() == initial)
      ebChange();
    else
      eb->setText(initial);
    eb->selectAll();
  }
}

void TfMessageDialogBx::ExposeText() {
  qDeleteAll(textLabels_);
  textLabels_.clear();
  const QtDialogMetrics metrics(*this);
  const PaintPlan plan = PlanPaint(Message, MaxTextHeight, metrics);
  std::vector<TextAt> shown = plan.Lines;
  if (plan.TooLong) shown.push_back(plan.TooLongMark);
  QStringList lines;
  for (const TextAt& line : shown) {
    const QString text = qt::ToDisplay(line.Text);
    auto* label = new SilentLabel(text, this);
    label->setGeometry(line.X + origin_.x(), line.Y + origin_.y(), metrics.TextWidth(line.Text),
                       metrics.TextHeight(line.Text));
    label->show();
    textLabels_.push_back(label);
    lines.push_back(text);
  }
  // Said once: the whole message as the description, read out with the
  // dialog; a prompt only as the name of the box it asks to fill.
  setAccessibleDescription(Kind == dkInput ? QString() : lines.join('\n'));
  eb->setAccessibleName(Kind == dkInput ? lines.join(' ') : QString());
}

bool TfMessageDialogBx::Ask(DialogKind kind, const std::string& message,
                            const std::string& firstCaption, const std::string& secondCaption,
                            std::int32_t helpContext, std::string& value, InputCheck check) {
  Prepare(kind, message, firstCaption, secondCaption, helpContext, value, check);
  const bool answer = exec() == mrYes;
  if (Kind == dkInput) value = TypedValue();
  return answer;
}

std::string TfMessageDialogBx::TypedValue() const {
  return Check == icPickList ? CurrentChoice() : BoxText();
}

std::string TfMessageDialogBx::BoxText() const { return qt::FromDisplay(eb->text()); }

double TfMessageDialogBx::Today() const { return TodaySource ? TodaySource() : LocalToday(); }

InputContext TfMessageDialogBx::Context() const {
  InputContext context;
  context.Check = Check;
  context.InitialValue = InitialValue;
  context.ReferenceDate = ReferenceDate;
  context.Today = Today();
  context.DecimalSeparator = DecimalSeparator;
  return context;
}

bool TfMessageDialogBx::IsInputValid() const { return glenvor::IsInputValid(BoxText(), Context()); }

std::optional<double> TfMessageDialogBx::ParseDate(const std::string& text) const {
  return glenvor::ParseDate(text, Today());
}

std::string TfMessageDialogBx::CompleteChoice(const std::string& typed) const {
  return glenvor::CompleteChoice(InitialValue, typed);
}

std::string TfMessageDialogBx::CurrentChoice() const { return CompleteChoice(BoxText()); }

std::string TfMessageDialogBx::NextChoice() const {
  return glenvor::NextChoice(InitialValue, BoxText());
}

void TfMessageDialogBx::FormActivate() {
  if (const KindLook* look = LookOfKind(Kind)) {
    if (Kind != dkInput) setWindowTitle(QString::fromLatin1(look->Caption));
    background_ = look->Background;
    textColour_ = look->Text;
    if (look->Flashes) Timer->start();
  }
  recentred_ = 0;
  Centre();
  update();
}

// The place and size of the whole window as the window system last told
// them: the platform window's view, which follows every move the window
// manager reports, rather than the widget's copy of the frame's size, which
// may lag behind it.
static QRect FrameOnScreen(const QWidget& w) {
  if (const QWindow* handle = w.windowHandle()) return handle->frameGeometry();
  return w.frameGeometry();
}

QRect TfMessageDialogBx::CentredFrame() const {
  const QWidget* owner = parentWidget();
  const QScreen* s = owner && owner->screen() ? owner->screen() : screen();
  if (!s) s = QGuiApplication::primaryScreen();
  const QRect area = s->geometry();
  const QRect frame = FrameOnScreen(*this);
  const ScreenPoint at =
      CentredOnScreen(area.width(), area.height(), frame.width(), frame.height());
  // A message too long for the window stands at the top of the screen (see
  // paintEvent), and the watch must not take it back to the middle.
  return {QPoint(area.left() + at.Left, tooLong_ ? area.top() : area.top() + at.Top), frame.size()};
}

void TfMessageDialogBx::Centre() {
  const QRect want = CentredFrame();
  // The client area's place, so that the frame known now decides it
  // whatever the widget believes the frame to be.
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  setGeometry(QRect(want.topLeft() + QPoint(frame.left(), frame.top()), size()));
  // A window manager may tell the size of its frame only after the dialog
  // has become active, or place the window again as it frames it, and
  // nothing announces either: look again for a moment, and centre once
  // more while the window is not where it belongs.
  frameChecks_ = 50;
  frameWatch_->start();
}

void TfMessageDialogBx::WatchFrame() {
  if (--frameChecks_ <= 0) frameWatch_->stop();
  if (!isVisible() || FrameOnScreen(*this) == CentredFrame()) return;
  // A window manager that places windows its own way would be fought for
  // ever: a few tries, then its place stands.
  if (++recentred_ > 5) {
    frameWatch_->stop();
    return;
  }
  Centre();
}

void TfMessageDialogBx::TimerTimer() {
  background_ = FlashColour(background_);
  repaint();
}

void TfMessageDialogBx::buHelpClick() { qt::ShowHelpTopic(this, HelpContext); }

void TfMessageDialogBx::ebChange() {
  // Completing the text changes it once more; the depth guard only keeps a
  // text that will not settle from recursing.
  if (changeDepth_ > 2) return;
  ++changeDepth_;
  if (Check == icPickList) {
    const std::string choice = CurrentChoice();
    if (choice != BoxText()) eb->setText(qt::ToDisplay(choice));
  }
  QPalette palette = eb->palette();
  const bool valid = IsInputValid();
  palette.setColor(QPalette::Base, valid ? QGuiApplication::palette().color(QPalette::Base)
                                         : qt::ToQColor(kDialogYellow));
  eb->setPalette(palette);
  if (!bu1->isHidden()) bu1->setEnabled(valid);
  --changeDepth_;
}

bool TfMessageDialogBx::ebKeyDown(int virtualKey) {
  switch (virtualKey) {
    case 13:
      if (IsInputValid())
        done(mrYes);
      else
        qt::SystemBeep();
      return true;
    case 27:
      done(mrNo);
      return true;
    case 40:
      if (Check == icPickList) eb->setText(qt::ToDisplay(NextChoice()));
      return false;
    default:
      return false;
  }
}

bool TfMessageDialogBx::ebKeyPress(char key) {
  const auto text = KeyPressText(key, Context());
  if (!text) return false;
  eb->setText(qt::ToDisplay(*text));
  return true;
}

bool TfMessageDialogBx::eventFilter(QObject* watched, QEvent* e) {
  if (watched != eb || e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
  auto* key = static_cast<QKeyEvent*>(e);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A shown, enabled default button takes Enter before the box.
      if (!bu1->isHidden() && bu1->isEnabled()) {
        bu1->click();
        return true;
      }
      return ebKeyDown(13);
    case Qt::Key_Escape:
      if (!bu2->isHidden()) {
        bu2->click();
        return true;
      }
      return ebKeyDown(27);
    case Qt::Key_Down:
      return ebKeyDown(40);
    default:
      break;
  }
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString typed = key->text();
  if (typed.size() != 1 || typed.at(0).unicode() < 32) return false;
  const QByteArray bytes = typed.toLocal8Bit();
  if (bytes.size() != 1) return false;
  return ebKeyPress(bytes.at(0));
}

void TfMessageDialogBx::keyPressEvent(QKeyEvent* e) {
  // Escape belongs to the cancel button alone; without one it does nothing.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    if (!bu2->isHidden()) bu2->click();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TfMessageDialogBx::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  switch (e->type()) {
    case QEvent::WindowActivate:
      // An activation is the focus coming from another of the program's
      // windows, or the first after the dialog is shown. The program coming
      // back to the front is none: the window manager takes the keyboard
      // while it moves a window, so a slow drag of the title deactivates the
      // dialog and activates it again, and centring then would take it back
      // from where it was just put.
      if (!programLeft_) FormActivate();
      programLeft_ = false;
      break;
    case QEvent::WindowDeactivate:
      programLeft_ = QGuiApplication::focusWindow() == nullptr;
      break;
    default:
      break;
  }
  return handled;
}

void TfMessageDialogBx::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // A title the dialog draws itself shows whether it is active.
  if ((e->type() == QEvent::ActivationChange || e->type() == QEvent::WindowTitleChange) &&
      HasOwnTitle())
    update(TitleRect());
}

void TfMessageDialogBx::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  programLeft_ = false;
  qt::AskForBareTitleBar(*this);
}

QRect TfMessageDialogBx::TitleRect() const { return {0, 0, width(), origin_.y()}; }

void TfMessageDialogBx::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), qt::ToQColor(background_));
  // Without a frame from the window system, the title and the fixed single
  // line are the dialog's own; the line runs round the whole window, inside
  // it (the text keeps its margins).
  if (windowFlags() & Qt::FramelessWindowHint) {
    if (HasOwnTitle()) {
      const bool active = isActiveWindow();
      painter.fillRect(TitleRect(), QColor(active ? kTitleActive : kTitleInactive));
      painter.setFont(titleFont_);
      painter.setPen(QColor(active ? kTitleActiveText : kTitleInactiveText));
      const QRect text = TitleRect().adjusted(6, 0, -6, 0);
      painter.drawText(
          text, Qt::AlignLeft | Qt::AlignVCenter,
          QFontMetrics(titleFont_).elidedText(windowTitle(), Qt::ElideRight, text.width()));
    }
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  painter.translate(origin_);
  painter.setFont(font());
  painter.setPen(qt::ToQColor(textColour_));
  const QtDialogMetrics metrics(*this);
  const int ascent = QFontMetrics(font()).ascent();
  const PaintPlan plan = PlanPaint(Message, MaxTextHeight, metrics);
  for (const TextAt& line : plan.Lines)
    painter.drawText(QPoint(line.X, line.Y + ascent), qt::ToDisplay(line.Text));
  tooLong_ = plan.TooLong;
  if (plan.TooLong) {
    const TextAt& mark = plan.TooLongMark;
    painter.drawText(QPoint(mark.X, mark.Y + ascent), qt::ToDisplay(mark.Text));
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int top = s->geometry().top();
    if (pos().y() != top) move(pos().x(), top);
  }
}

// A drag on the title the dialog draws itself moves it, as the one
// frameless drag does (windowsys/qt/FramelessDrag.h).
void TfMessageDialogBx::mousePressEvent(QMouseEvent* e) {
  if (HasOwnTitle() && e->button() == Qt::LeftButton &&
      TitleRect().contains(e->position().toPoint())) {
    const QPoint start = pos();
    titleDrag_.Begin(e->globalPosition().toPoint(), true,
                     [this, start](const QPoint& way) { move(start + way); });
    e->accept();
    return;
  }
  QDialog::mousePressEvent(e);
}

void TfMessageDialogBx::mouseMoveEvent(QMouseEvent* e) {
  using Moved = qt::FramelessDrag::Moved;
  const Moved moved = titleDrag_.Move(*e);
  if (moved == Moved::NotOurs) {
    QDialog::mouseMoveEvent(e);
    return;
  }
  // Placed by the user now: the watch would take it back to the middle.
  if (moved == Moved::HandedOver || moved == Moved::StartedFollowing) frameWatch_->stop();
}

void TfMessageDialogBx::mouseReleaseEvent(QMouseEvent* e) {
  if (titleDrag_.Release(*e)) return;
  QDialog::mouseReleaseEvent(e);
}

// The free functions: one window per question, freed whatever happens.

bool RunMessageDialog(DialogKind kind, const std::string& message, const std::string& firstCaption,
                      const std::string& secondCaption, std::int32_t helpContext,
                      std::string* value, InputCheck check) {
  std::string dropped;
  std::string& inOut = value ? *value : dropped;
  // Owned by the window in use, so compositors can centre it over that
  // window and it is centred on that window's screen.
  const auto dialog = std::make_unique<TfMessageDialogBx>(qt::DialogOwner());
  return dialog->Ask(kind, message, firstCaption, secondCaption, helpContext, inOut, check);
}

bool ShowInfo(const std::string& message, std::int32_t helpContext) {
  return RunMessageDialog(dkInformation, message, "Continue", "", helpContext);
}

bool ShowAlert(const std::string& message, std::int32_t helpContext) {
  return RunMessageDialog(dkAlert, message, "OK", "", helpContext);
}

void PromptValue(const std::string& caption, const std::string& prompt,
                 const std::string& defaultValue, std::string& result, InputCheck check) {
  std::string value = defaultValue;
  RunMessageDialog(dkInput, caption + "|" + prompt, "", "", 0, &value, check);
  result = value;
}

}  // namespace glenvor
