#include "ui/qt/main.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <new>

#include "builder/BufferLineSource.h"
#include "builder/Presentation.h"
#include "skin/shades.h"
#include "ui/MainLayout.h"
#include "ui/PickedSource.h"
#include "ui/Placement.h"
#include "ui/StartFile.h"
#include "ui/qt/Controls.h"
#include "ui/qt/QtCallbacks.h"
#include "ui/qt/ShownPlace.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/System.h"
#include "util/Version.h"

namespace glenvor {

using qt::ImageBox;
using qt::PaintBox;
using qt::SetTag;
using qt::ShowBytes;
using qt::Tag;

namespace {

const char* const kHelpLines[] = {
    "Pick a source text file foo.txt",
    "This will create foo.htm",
    "",
    "Edit file called style to alter text element style.",
    "Hack fille called template at your own risk",
    "",
    "",
    "Text file",
    "-------------",
    "Put all HTML for fixed heading at start",
    "followed by a line of at least six hyphens.",
    "",
    "Slides are split by blank lines.",
    "",
    "/ indicates a paragraph",
    "",
    "* and + at start of lines give <ul>",
    "and <ol> lists",
    "",
    "Continuation lines start with a space,",
    "otherwise a new text line will be a new",
    "line in the finished slide.",
};

QString JoinForDisplay(const Lines& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return ShowBytes(text);
}

// A button caption shows '&' as a shortcut mark unless it is doubled.
QString Caption(const std::string& text) {
  return ShowBytes(text).replace('&', QStringLiteral("&&"));
}

// Thrown out of the build when Quit is pressed during it. Not a
// std::exception: a stop is no failure to report.
struct BuildStopped {};

}  // namespace

TfMain::TfMain(qt::MainServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), services_(std::move(services)) {
  setObjectName(keys::kMainWindow);
  setWindowTitle("Glenvor");
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  QFont f("Arial");
  f.setPixelSize(15);
  setFont(f);
  setMouseTracking(true);
  SetTag(this, 0);
  move(10, 122);
  resize(468, 643);

  loadTimer_ = new QTimer(this);
  loadTimer_->setSingleShot(true);
  loadTimer_->setInterval(0);
  connect(loadTimer_, &QTimer::timeout, this, &TfMain::ContinueLoad);

  BuildControls();
  BuildKeys();
  FormCreate();
  // Where the window was left, already for its first showing: restored only
  // at activation, the window manager placing the window meanwhile may put
  // it back where it was first shown.
  Settings->RestoreBounds(*this);
  KeepOnScreen();
}

TfMain::~TfMain() {
  EndLoad();
  FormDestroy();
}

void TfMain::BuildControls() {
  auto place = [](QWidget* w, const char* name) {
    const ControlPlace& at = MainControl(name);
    w->setObjectName(name);
    w->setGeometry(at.Left, at.Top, at.Width, at.Height);
    SetTag(w, 0);
  };

  m = new qt::Focused<QPlainTextEdit>(this);
  place(m, "m");
  m->setAccessibleName("Preview");
  m->setReadOnly(true);
  m->setTabChangesFocus(true);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setToolTip("(Display only - Use your favourite text editor to edit)");
  Lines help(std::begin(kHelpLines), std::end(kHelpLines));
  m->setPlainText(JoinForDisplay(help));
  pick_.Clear(JoinLines(help));

  buCreate = new qt::PushButton("Create", this);
  place(buCreate, "buCreate");
  buCreate->setEnabled(false);
  connect(buCreate, &QPushButton::clicked, this, &TfMain::buCreateClick);
  CreateMenu = new QMenu(this);
  CreateMenu->setObjectName("CreateMenu");
  CreateMenu->addAction("Open page", this, &TfMain::OpenPage);
  CreateMenu->addAction("Open folder", this, &TfMain::OpenFolder);
  buCreate->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(buCreate, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!donePage_.empty()) CreateMenu->popup(buCreate->mapToGlobal(at));
  });

  bucancel = new qt::PushButton("Quit", this);
  place(bucancel, "bucancel");
  connect(bucancel, &QPushButton::clicked, this, &TfMain::bucancelClick);

  dcb = new qt::Focused<QComboBox>(this);
  place(dcb, "dcb");
  // A combo box is named by its current entry; what it is comes from a
  // label (hidden: the window shows none) that assistive technology reads.
  auto* driveLabel = new QLabel("Drive", this);
  driveLabel->setObjectName("dcbLabel");
  driveLabel->setBuddy(dcb);
  driveLabel->hide();
  // An Escape that closes the drop-down must not reach the window as well.
  dcb->view()->window()->installEventFilter(this);
  dlb = new qt::Focused<QListWidget>(this);
  place(dlb, "dlb");
  dlb->setAccessibleName("Folders");
  flb = new qt::Focused<QListWidget>(this);
  place(flb, "flb");
  flb->setAccessibleName("Text files");
  folders_ = std::make_unique<qt::FolderPanel>(dcb, dlb, flb);
  connect(folders_.get(), &qt::FolderPanel::picked, this, &TfMain::flbClick);

  // Their letter is their face; a screen reader says what they do, and
  // their hint.
  auto speed = [&](QToolButton*& b, const char* name, const char* caption, const char* does,
                   const char* hint, void (TfMain::*handler)()) {
    b = new qt::SpeedButton(this);
    place(b, name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAccessibleName(does);
    b->setAccessibleDescription(hint);
    connect(b, &QToolButton::clicked, this, handler);
  };
  speed(SpeedButton1, "SpeedButton1", "B", "Next skin", "Change skin bitmap",
        &TfMain::SpeedButton1Click);
  speed(SpeedButton2, "SpeedButton2", "E", "Next edge shading", "Change edge shading",
        &TfMain::SpeedButton2Click);
  speed(SpeedButton3, "SpeedButton3", "D", "Desktop as skin", "Use desktop for skin",
        &TfMain::SpeedButton3Click);
  speed(SpeedButton4, "SpeedButton4", "A", "About", "About", &TfMain::SpeedButton4Click);
  speed(buh, "buh", "H", "Help", "Help", &TfMain::buhClick);

  auto label = [&](QLabel*& l, const char* name, const char* caption, const char* hint) {
    l = new QLabel(caption, this);
    place(l, name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setToolTip(hint);
  };
  label(Label1, "Label1", " Show All button ", "Allow user to display all slides together");

  imgYES = new ImageBox(this);
  place(imgYES, "imgYES");
  imgYES->SetPicture(qt::TickPicture());
  imgYES->hide();
  imgNO = new ImageBox(this);
  place(imgNO, "imgNO");
  imgNO->hide();

  // A toggle or a swatch: its clicks go to the handler it shares with its
  // pair, with itself as the sender.
  auto clickable = [&]<class Box>(Box*& box, const char* name, void (TfMain::*handler)(QObject*)) {
    box = new Box(this);
    place(box, name);
    connect(box, &Box::clicked, this, [this, box, handler] { (this->*handler)(box); });
  };
  clickable(cbAuto, "cbAuto", &TfMain::cbAutoClick);
  clickable(cbShowAll, "cbShowAll", &TfMain::cbAutoClick);

  label(Label2, "Label2", " Automatic sequence ", "Automatically go to next slide afrer a delay");
  label(Label3, "Label3", "Tab colour ", "Colour for inactive tabs");
  label(Label4, "Label4", " Slide colour ", "Alter the main slide background");
  // A toggle is named by its label; a swatch by its label and its colour
  // (PaintSwatch).
  cbShowAll->setAccessibleName(Label1->text().trimmed());
  cbAuto->setAccessibleName(Label2->text().trimmed());

  clickable(PbTab, "PbTab", &TfMain::PbTabClick);
  SetTag(PbTab, 1);
  clickable(PbSlide, "PbSlide", &TfMain::PbTabClick);
  SetTag(PbSlide, 2);

  // The controls that would be drawn on the form's own surface rather than
  // in a window of their own: their bevels go first.
  for (QWidget* w : std::initializer_list<QWidget*>{
           SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, buh, Label1, imgYES, imgNO,
           cbAuto, cbShowAll, Label2, Label3, Label4, PbTab, PbSlide})
    qt::MarkWindowless(w);

  // A click on a toggle's label toggles it.
  Label1->installEventFilter(this);
  Label2->installEventFilter(this);

  // The order of the designed controls, then the options as they read and
  // the small buttons from left to right.
  QWidget* const order[] = {
      m,     buCreate, bucancel,     dcb,          dlb,          flb,          cbShowAll, cbAuto,
      PbTab, PbSlide,  SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, buh};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfMain::BuildKeys() {
  auto key = [this](const QKeySequence& sequence, auto handler) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, this, handler);
  };
  key(QKeySequence(Qt::Key_F1), [this] { buh->click(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { bucancel->click(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenPage(); });
  key(QKeySequence(Qt::SHIFT | Qt::Key_F10), [this] { OpenContextMenu(); });
}

void TfMain::OpenContextMenu() {
  // Where the Menu key opens it: at the text cursor, or the control's corner.
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !isAncestorOf(focused) || !focused->isEnabled()) return;
  const QPoint at = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
  QApplication::sendEvent(focused, &menu);
}

// ---------------------------------------------------------------- handlers

void TfMain::FormCreate() {
  Colours[1] = DefaultTabColor;
  Colours[2] = DefaultSlideColor;
  Settings = std::make_unique<TMiniIni>(services_.SettingsPath, services_.ShowInfo);
  try {
    const std::string stored = Settings->ReadString(keys::kDirectory);
    if (!stored.empty()) SetDirectory(stored);
  } catch (const std::exception&) {
    // A stored folder that cannot be opened is passed over in silence.
  }
  skin_.StartUp(*Settings);
}

void TfMain::FormActivate() {
  Settings->RestoreBounds(*this);
  KeepOnScreen();
  FilesFound = true;
  if (!FileExists("style")) {
    services_.ShowAlert("A necessary file is missing|style");
    FilesFound = false;
  }
  if (!FileExists("template")) {
    services_.ShowAlert("A necessary file is missing|template");
    FilesFound = false;
  }
  if (!FilesFound) buhClick();
  PaintSwatch(PbTab);
  PaintSwatch(PbSlide);
}

void TfMain::FormResize() {
  if (Tag(this) == 1) return;
  const qt::TagGuard guard(this);
  // Pinned as the window's least and greatest size too, so that no other
  // size ever reaches the window system: a size asked for and taken back
  // at once could leave the X window at the first (seen with openbox).
  setFixedSize(FixedSize());
  RefreshSkin();
}

QSize TfMain::FixedSize() const {
  // The Create button stands with equal margins left and right; the margin
  // under Quit equals the one above the drive list.
  return {buCreate->width() + 2 * buCreate->x(), bucancel->y() + bucancel->height() + dcb->y()};
}

void TfMain::KeepOnScreen() {
  const QRect window(pos(), FixedSize());
  // A window left on a screen that is gone comes to this window's screen.
  const QScreen* s = QGuiApplication::screenAt(window.center());
  if (!s) s = screen();
  if (!s) return;
  const QRect a = s->availableGeometry();
  const ScreenRect placed = WhollyVisible({window.x(), window.y(), window.width(), window.height()},
                                          {a.x(), a.y(), a.width(), a.height()});
  if (QPoint(placed.Left, placed.Top) != pos()) move(placed.Left, placed.Top);
}

void TfMain::FormPaint() {
  // Only the kept picture is drawn; while a skin is being composed, the
  // picture last put on the surface stands in for it.
  QPainter p(this);
  if (SkinPicture)
    p.drawImage(0, 0, *SkinPicture);
  else if (!canvas_.isNull())
    p.drawImage(0, 0, canvas_);
}

void TfMain::StoreClosingSettings() {
  Settings->WriteString(keys::kDirectory, Directory());
  skin_.Store(*Settings);
  Settings->StoreBounds(*this);
}

bool TfMain::FormCloseQuery() {
  if (destroyed_ || !Settings) return true;
  StoreClosingSettings();
  try {
    Settings->Save();
    return true;
  } catch (const std::exception& e) {
    if (!services_.Choose(std::string("The settings cannot be saved|") + e.what() +
                              "||Quit anyway and lose the changes?",
                          "Quit anyway", "Stay"))
      return false;
    // Given up: the release must not try again once the window is gone.
    Settings->Changed = false;
    return true;
  }
}

void TfMain::FormDestroy() {
  if (destroyed_ || !Settings) return;
  destroyed_ = true;
  StoreClosingSettings();
  skin_.Release();
  try {
    Settings->Save();
  } catch (const std::exception& e) {
    // Reported rather than thrown out of the window's release; the store
    // must not try again when it goes.
    Settings->Changed = false;
    services_.ShowError(e.what());
  }
  Settings.reset();
}

void TfMain::FormMouseMove(int x, int y) { SetEdgeCursor(edgeDrag_, x, y); }

void TfMain::FormMouseDown(Qt::MouseButton button, int x, int y) {
  StartEdgeDrag(edgeDrag_, qt::ToMouseButton(button), x, y);
}

void TfMain::ClearPick() {
  EndLoad();
  pick_.Clear();
  donePage_.clear();
  m->clear();
  buCreate->setEnabled(false);
  buCreate->setText("Create");
  buCreate->setToolTip(QString());
  buCreate->setAccessibleName(QString());
  folders_->TellPick(QString());
}

void TfMain::flbClick() {
  // A file still being read gives way to the new pick.
  EndLoad();
  try {
    // Enough for the preview at once; a larger file is read on while the
    // window goes on handling events.
    pick_.Pick(folders_->PickedPath(), std::max(ReadPiece, kPreviewBytes + 2));
  } catch (const FileError& e) {
    ClearPick();
    services_.ShowError(e.what());
    return;
  }
  if (!pick_.Picked()) {
    ClearPick();
    return;
  }
  ShowPick();
}

void TfMain::ShowPick() {
  OutputPath = pick_.PagePath();
  BaseName = pick_.BaseName();
  donePage_.clear();
  QString text = JoinForDisplay(SplitLines(pick_.PreviewText()));
  if (pick_.PreviewCut()) text += '\n' + QString::fromStdString(pick_.Note());
  m->setPlainText(text);
  if (pick_.Reading()) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    waitCursor_ = true;
    loadTimer_->start();
  }
  EnableCreate();
  SetCreateCaption("Create ");

  SetTag(cbShowAll, 1);
  SetTag(cbAuto, 1);
  cbAutoClick(cbAuto);
  cbAutoClick(cbShowAll);
  PresentationOptions shown;
  shown.TabColor = Colours[1];
  shown.SlideColor = Colours[2];
  const PresentationOptions stored = ReadFileOptions(*Settings, BaseName, shown);
  if (stored.ShowAll) cbAutoClick(cbShowAll);
  if (stored.Auto) cbAutoClick(cbAuto);
  Colours[1] = stored.TabColor;
  Colours[2] = stored.SlideColor;
  PaintSwatch(PbTab);
  PaintSwatch(PbSlide);
}

void TfMain::ContinueLoad() {
  if (!pick_.Reading()) return;
  try {
    if (!pick_.ReadOn(ReadPiece)) {
      loadTimer_->start();
      return;
    }
  } catch (const FileError& e) {
    ClearPick();
    services_.ShowError(e.what());
    return;
  }
  EndLoad();
  if (pick_.PreviewCut()) {
    // The note under the preview now tells how long the file is.
    QTextCursor note(m->document()->lastBlock());
    note.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    note.insertText(QString::fromStdString(pick_.Note()));
  }
  EnableCreate();
}

void TfMain::EndLoad() {
  loadTimer_->stop();
  pick_.StopReading();
  if (waitCursor_) QApplication::restoreOverrideCursor();
  waitCursor_ = false;
}

void TfMain::EnableCreate() {
  buCreate->setEnabled(pick_.Picked() && !pick_.Reading());
  // Said on the file list: the pick is heard where it was made.
  folders_->TellPick(!pick_.Picked()   ? QString()
                     : pick_.Reading() ? QString("reading it")
                                       : QString("Create is ready"));
}

void TfMain::SetCreateCaption(const std::string& word) {
  QStyleOptionButton option;
  option.initFrom(buCreate);
  const int room =
      buCreate->style()->subElementRect(QStyle::SE_PushButtonContents, &option, buCreate).width() -
      2 * buCreate->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, buCreate);
  const QFontMetrics metrics(buCreate->font());
  const std::string caption = ElidedPathCaption(
      word, OutputPath, room,
      [&metrics](const std::string& text) { return metrics.horizontalAdvance(ShowBytes(text)); });
  buCreate->setText(Caption(caption));
  buCreate->setToolTip(ShowBytes(OutputPath));
  // Read out whole: the face may be shortened. A change of name on the
  // focused button is what tells a screen reader the result of Create.
  buCreate->setAccessibleName(ShowBytes(word + OutputPath));
}

void TfMain::buCreateClick() {
  // The build lets events run: a second click must not start another.
  if (building_ || !pick_.Picked() || pick_.Reading()) return;
  // Create stays enabled while it builds, and a press meanwhile is let
  // go above: a disabled button would hand the focus on to Quit, where the
  // second Return or Space of an impatient user would end the program.
  building_ = true;

  // Held: a pick meanwhile takes up other bytes.
  const std::shared_ptr<const std::string> bytes = pick_.Bytes();
  PresentationRequest request;
  request.OutputPath = OutputPath;
  request.SourcePath = pick_.Path();
  request.BaseName = BaseName;
  request.Options.ShowAll = Tag(cbShowAll) == 1;
  request.Options.Auto = Tag(cbAuto) == 1;
  request.Options.TabColor = Colours[1];
  request.Options.SlideColor = Colours[2];
  request.Settings = Settings.get();
  const std::string target = OutputPath;
  const std::string source = pick_.Path();

  // Quit stops the build where it is (also while it waits for another
  // program's folder lock), leaving every file as it was.
  const BuilderCallbacks callbacks{services_,
                                   qt::BusyCursor,
                                   [this] {
                                     qt::ProcessMessages();
                                     if (quitDuringBuild_) throw BuildStopped{};
                                   },
                                   {}};  // a wait needs no words here: the busy cursor shows it

  BuildResult result;
  try {
    // The style and the template are read with a stop too: events run
    // between the pieces of a large one, and Quit ends the reading (not
    // again from events run here).
    bool inReadStop = false;
    const StopReadsWhen readStop([this, &inReadStop] {
      if (!inReadStop) {
        inReadStop = true;
        qt::ProcessMessages();
        inReadStop = false;
      }
      return quitDuringBuild_;
    });
    BufferLineSource lines(*bytes);
    result = BuildPresentation(lines, request, callbacks);
    // A read given up for Quit failed the build: the stop it was.
    if (quitDuringBuild_) throw BuildStopped{};
  } catch (const BuildStopped&) {
    building_ = false;
    quitDuringBuild_ = false;
    close();
    return;
  } catch (const std::exception& e) {
    result.Outcome = BuildOutcome::Failure;
    result.Error = e.what();
  }
  building_ = false;
  EnableCreate();

  if (result.Outcome == BuildOutcome::Failure) {
    services_.ShowError(result.Error);
  } else if (result.Outcome == BuildOutcome::Done && pick_.Picked() && OutputPath == target) {
    // Another file picked meanwhile keeps its own caption.
    donePage_ = target;
    SetCreateCaption("Done : ");
  }
  // Told once per file while the window is open; the page is made all the same.
  if (result.FirstNonUtf8Line && toldNotUtf8_.insert(source).second)
    services_.ShowInfo(NotUtf8Message(source, result.FirstNonUtf8Line));
}

void TfMain::OpenPage() {
  if (!donePage_.empty() && services_.OpenUrl)
    services_.OpenUrl(QUrl::fromLocalFile(QFile::decodeName(donePage_.c_str())));
}

void TfMain::OpenFolder() {
  if (!donePage_.empty() && services_.OpenUrl)
    services_.OpenUrl(QUrl::fromLocalFile(QFile::decodeName(FolderOf(donePage_).c_str())));
}

void TfMain::bucancelClick() {
  if (building_)
    quitDuringBuild_ = true;  // the build stops at its next step and closes the window
  else
    close();
}

bool TfMain::OpenStartFile(const std::string& path) {
  try {
    CheckStartFile(path);
    const std::string before = Directory();
    if (!SetDirectory(FolderOf(path)))
      throw FileError::CannotOpen(path, "its folder cannot be opened");
    if (!SelectFile(ExtractFileName(path))) {
      SetDirectory(before);
      throw FileError::CannotOpen(path, "only visible files ending in .txt can be picked");
    }
  } catch (const FileError& e) {
    services_.ShowError(e.what());
    return false;
  }
  return true;
}

void TfMain::cbAutoClick(QObject* sender) {
  auto* toggle = qobject_cast<ImageBox*>(sender);
  if (!toggle) return;
  SetTag(toggle, 1 - Tag(toggle));
  toggle->SetPicture(Tag(toggle) == 0 ? imgNO->Picture() : imgYES->Picture());
}

void TfMain::PbTabClick(QObject* sender) {
  auto* swatch = qobject_cast<PaintBox*>(sender);
  if (!swatch) return;
  const auto i = static_cast<std::size_t>(Tag(swatch));  // a negative tag wraps past 2
  if (i < 1 || i > 2) return;
  if (const std::optional<Color> chosen = services_.ChooseColour(Colours[i])) {
    Colours[i] = *chosen;
    PaintSwatch(swatch);
  }
}

void TfMain::PaintSwatch(PaintBox* swatch) {
  const auto i = static_cast<std::size_t>(Tag(swatch));  // a negative tag wraps past 2
  if (i < 1 || i > 2) return;
  const Color c = Colours[i];
  const QString html = QString::fromLatin1(ColorToHtml(c));
  swatch->Paint(qt::ToQColor(c), html);
  swatch->setAccessibleName((i == 1 ? Label3 : Label4)->text().trimmed() + ' ' + html);
}

void TfMain::RefreshSkin() { skin_.Refresh(); }

void TfMain::SpeedButton1Click() { skin_.NextBitmap(); }

void TfMain::SpeedButton2Click() { skin_.NextShading(); }

void TfMain::SpeedButton3Click() {
  if (!TellsPlaces()) {
    services_.ShowNote(
        "The desktop cannot be read on this display, so it cannot show through the skin.|"
        "The skin stays as it was.");
    return;
  }
  skin_.Desktop();
}

void TfMain::SpeedButton4Click() {
  // The project has no web pages yet: the box names the licence and where
  // the installed documentation is, nothing that is not there.
  services_.ShowInfo(ExeStamp() +
                     "|Glenvor developers 2026"
                     "|Free software under the MIT licence"
                     "|"
                     "|Version " +
                     kVersion +
                     ". The manual pages glenvor(1) and glenvor-build(1)"
                     "|and the README in share/doc/glenvor tell more.");
}

void TfMain::buhClick() {
  services_.ShowInfo(
      "Essentaial files:|    Glenvor.exe - Program|    style - Style configuration CSS "
      "format|    template - HTML base code");
  services_.ShowInfo(
      "Text file to use as source (.TXT extension)|  Master heading in HTML followed by 6 "
      "hyphens|  1st line of each paragraph is slide heading|  Slides are split by blank "
      "lines|  / puts in a paragraph break|  + and * are list items|  Continuation lines "
      "start with a space||See Example.txt ");
}

// ---------------------------------------------------------------- surface

void TfMain::DrawPicture(const QImage& picture) {
  canvas_ = picture;
  repaint();
}

void TfMain::PaintDesktop() {
  const QImage desktop =
      services_.DesktopPicture ? services_.DesktopPicture(this, QRect(Place(), size())) : QImage();
  canvas_ = qt::WorkingPicture(desktop, size());
  repaint();
}

void TfMain::ProcessMessages() { qt::ProcessMessages(); }

// ---------------------------------------------------------------- bounds

// Where the window system cannot tell the window's place (Wayland), the
// place last set stands, so quitting keeps the stored one. On X the server
// is asked, as Qt's own idea can be a window manager's passing place; once
// the X window is gone (the release after the close), the last answer
// stands.
bool TfMain::TellsPlaces() const { return !services_.TellsPlaces || services_.TellsPlaces(); }
QPoint TfMain::Place() const {
  if (!TellsPlaces()) return placed_;
  if (const std::optional<QPoint> shown = qt::ShownPlace(*this)) shown_ = shown;
  return shown_.value_or(pos());
}
std::int32_t TfMain::Left() const { return Place().x(); }
std::int32_t TfMain::Top() const { return Place().y(); }
std::int32_t TfMain::Width() const { return width(); }
std::int32_t TfMain::Height() const { return height(); }
void TfMain::SetLeft(std::int32_t v) {
  placed_.setX(v);
  move(v, y());
}
void TfMain::SetTop(std::int32_t v) {
  placed_.setY(v);
  move(x(), v);
}
void TfMain::SetWidth(std::int32_t v) { resize(v, height()); }
void TfMain::SetHeight(std::int32_t v) { resize(width(), v); }

// ---------------------------------------------------------------- events

bool TfMain::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  // Activation runs once: coming back from a dialog or another program
  // must not check the side files again.
  if (e->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    FormActivate();
  }
  return handled;
}

void TfMain::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
}

void TfMain::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

void TfMain::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  FormPaint();
}

void TfMain::mouseMoveEvent(QMouseEvent* e) {
  if (edgeDrag_.Move(*e)) return;
  FormMouseMove(qRound(e->position().x()), qRound(e->position().y()));
}

void TfMain::mousePressEvent(QMouseEvent* e) {
  edgeDrag_.Press(*e);
  FormMouseDown(e->button(), qRound(e->position().x()), qRound(e->position().y()));
}

void TfMain::mouseReleaseEvent(QMouseEvent* e) {
  edgeDrag_.Release(*e);
  QWidget::mouseReleaseEvent(e);
}

void TfMain::keyPressEvent(QKeyEvent* e) {
  // Escape quits when no control took it: not when it closed the drive
  // list's drop-down.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    if (!popupJustClosed_ && !QApplication::activePopupWidget()) bucancel->click();
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool TfMain::eventFilter(QObject* watched, QEvent* e) {
  if (watched == dcb->view()->window() && e->type() == QEvent::Hide) {
    // The key that closed the drop-down is still on its way.
    popupJustClosed_ = true;
    QTimer::singleShot(0, this, [this] { popupJustClosed_ = false; });
  } else if (watched == Label1 || watched == Label2) {
    if (e->type() == QEvent::MouseButtonPress) {
      labelClick_.Press(static_cast<QMouseEvent*>(e));
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* label = static_cast<QLabel*>(watched);
      if (labelClick_.Release(static_cast<QMouseEvent*>(e), label->rect()))
        cbAutoClick(watched == Label1 ? cbShowAll : cbAuto);
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace glenvor
