#include "ui/qt/main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include "builder/Presentation.h"
#include "skin/shades.h"
#include "ui/StartFile.h"
#include "ui/qt/Controls.h"
#include "ui/qt/QtCallbacks.h"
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

}  // namespace

TfMain::TfMain(qt::MainServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), services_(std::move(services)) {
  setObjectName("fMain");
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

  BuildControls();
  FormCreate();
}

TfMain::~TfMain() { FormDestroy(); }

void TfMain::BuildControls() {
  auto place = [this](QWidget* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(left, top, width, height);
    SetTag(w, 0);
  };

  m = new QPlainTextEdit(this);
  place(m, "m", 32, 253, 400, 237);
  m->setReadOnly(true);
  m->setTabChangesFocus(true);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setToolTip("(Display only - Use your favourite text editor to edit)");
  Lines help(std::begin(kHelpLines), std::end(kHelpLines));
  m->setPlainText(JoinForDisplay(help));
  sourceLines_ = std::make_shared<const Lines>(help);

  buCreate = new QPushButton("Create", this);
  place(buCreate, "buCreate", 30, 563, 400, 29);
  buCreate->setEnabled(false);
  connect(buCreate, &QPushButton::clicked, this, &TfMain::buCreateClick);

  bucancel = new QPushButton("Quit", this);
  place(bucancel, "bucancel", 31, 603, 88, 29);
  connect(bucancel, &QPushButton::clicked, this, &TfMain::bucancelClick);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, bucancel, &QPushButton::click);

  dcb = new QComboBox(this);
  place(dcb, "dcb", 32, 35, 195, 23);
  dlb = new QListWidget(this);
  place(dlb, "dlb", 32, 73, 195, 167);
  flb = new QListWidget(this);
  place(flb, "flb", 236, 36, 195, 205);
  folders_ = std::make_unique<qt::FolderPanel>(dcb, dlb, flb);
  connect(folders_.get(), &qt::FolderPanel::picked, this, &TfMain::flbClick);

  auto speed = [&](QToolButton*& b, const char* name, int left, const char* caption,
                   const char* hint, void (TfMain::*handler)()) {
    b = new QToolButton(this);
    place(b, name, left, 608, 24, 24);
    b->setText(caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, handler);
  };
  speed(SpeedButton1, "SpeedButton1", 215, "B", "Change skin bitmap", &TfMain::SpeedButton1Click);
  speed(SpeedButton2, "SpeedButton2", 262, "E", "Change edge shading", &TfMain::SpeedButton2Click);
  speed(SpeedButton3, "SpeedButton3", 309, "D", "Use desktop for skin", &TfMain::SpeedButton3Click);
  speed(SpeedButton4, "SpeedButton4", 356, "A", "About", &TfMain::SpeedButton4Click);
  speed(buh, "buh", 403, "H", "Help", &TfMain::buhClick);

  auto label = [&](QLabel*& l, const char* name, int left, int top, int width, int height,
                   const char* caption, const char* hint) {
    l = new QLabel(caption, this);
    place(l, name, left, top, width, height);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setToolTip(hint);
  };
  label(Label1, "Label1", 32, 501, 108, 17, " Show All button ",
        "Allow user to display all slides together");

  imgYES = new ImageBox(this);
  place(imgYES, "imgYES", 314, 377, 18, 18);
  imgYES->SetPicture(qt::TickPicture());
  imgYES->hide();
  imgNO = new ImageBox(this);
  place(imgNO, "imgNO", 314, 403, 17, 18);
  imgNO->hide();

  // A toggle or a swatch: its clicks go to the handler it shares with its
  // pair, with itself as the sender.
  auto clickable = [&]<class Box>(Box*& box, const char* name, int left, int top, int width,
                                  int height, void (TfMain::*handler)(QObject*)) {
    box = new Box(this);
    place(box, name, left, top, width, height);
    connect(box, &Box::clicked, this, [this, box, handler] { (this->*handler)(box); });
  };
  clickable(cbAuto, "cbAuto", 380, 501, 17, 18, &TfMain::cbAutoClick);
  clickable(cbShowAll, "cbShowAll", 147, 501, 17, 18, &TfMain::cbAutoClick);

  label(Label2, "Label2", 232, 501, 145, 18, " Automatic sequence ",
        "Automatically go to next slide afrer a delay");
  label(Label3, "Label3", 32, 527, 79, 17, "Tab colour ", "Colour for inactive tabs");
  label(Label4, "Label4", 225, 527, 95, 18, " Slide colour ", "Alter the main slide background");

  clickable(PbTab, "PbTab", 119, 527, 79, 18, &TfMain::PbTabClick);
  SetTag(PbTab, 1);
  clickable(PbSlide, "PbSlide", 333, 527, 65, 18, &TfMain::PbTabClick);
  SetTag(PbSlide, 2);

  // The controls that would be drawn on the form's own surface rather than
  // in a window of their own: their bevels go first.
  for (QWidget* w : std::initializer_list<QWidget*>{
           SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, buh, Label1, imgYES, imgNO,
           cbAuto, cbShowAll, Label2, Label3, Label4, PbTab, PbSlide})
    qt::MarkWindowless(w);

  setTabOrder(m, buCreate);
  setTabOrder(buCreate, bucancel);
  setTabOrder(bucancel, dcb);
  setTabOrder(dcb, dlb);
  setTabOrder(dlb, flb);
}

// ---------------------------------------------------------------- handlers

void TfMain::FormCreate() {
  Colours[1] = DefaultTabColor;
  Colours[2] = DefaultSlideColor;
  Settings = std::make_unique<TMiniIni>(services_.SettingsPath, services_.ShowInfo);
  try {
    const std::string stored = Settings->ReadString("Directory");
    if (!stored.empty()) SetDirectory(stored);
  } catch (const std::exception&) {
    // A stored folder that cannot be opened is passed over in silence.
  }
  SkinStartUp();
}

void TfMain::FormActivate() {
  Settings->RestoreBounds(*this);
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
  resize(buCreate->width() + 2 * buCreate->x(), bucancel->y() + bucancel->height() + dcb->y());
  RefreshSkin();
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
  Settings->WriteString("Directory", Directory());
  SkinStore();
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
  SkinRelease();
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
  filePicked_ = false;
  sourceLines_ = std::make_shared<const Lines>();
  m->clear();
  buCreate->setEnabled(false);
  buCreate->setText("Create");
}

void TfMain::flbClick() {
  const std::string name = folders_->PickedPath();
  if (name.empty() || !FileExists(name)) {
    ClearPick();
    return;
  }
  std::string bytes;
  try {
    bytes = ReadFileBytes(name);
  } catch (const FileError& e) {
    // An unreadable file is no pick: Create must not pair the old preview
    // with the new page path.
    ClearPick();
    services_.ShowError(e.what());
    return;
  }
  OutputPath = PagePath(name);
  sourcePath_ = name;
  sourceLines_ = std::make_shared<const Lines>(SplitLines(bytes));
  m->setPlainText(JoinForDisplay(*sourceLines_));
  filePicked_ = true;
  buCreate->setEnabled(!building_);
  buCreate->setText(Caption("Create " + OutputPath));
  BaseName = BaseNameOf(name);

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

void TfMain::buCreateClick() {
  // The build lets events run: a second click must not start another.
  if (building_ || !filePicked_) return;
  building_ = true;
  buCreate->setEnabled(false);

  PresentationRequest request;
  request.SourceLines = sourceLines_;  // held: a pick meanwhile takes up other lines
  request.OutputPath = OutputPath;
  request.BaseName = BaseName;
  request.Options.ShowAll = Tag(cbShowAll) == 1;
  request.Options.Auto = Tag(cbAuto) == 1;
  request.Options.TabColor = Colours[1];
  request.Options.SlideColor = Colours[2];
  request.Settings = Settings.get();
  const std::string target = OutputPath;
  const std::string source = sourcePath_;

  const BuilderCallbacks callbacks{services_, qt::BusyCursor, qt::ProcessMessages};

  BuildResult result;
  try {
    result = BuildPresentation(std::move(request), callbacks);
  } catch (const std::exception& e) {
    result.Outcome = BuildOutcome::Failure;
    result.Error = e.what();
  }
  building_ = false;
  buCreate->setEnabled(filePicked_);

  if (result.Outcome == BuildOutcome::Failure) {
    services_.ShowError(result.Error);
  } else if (result.Outcome == BuildOutcome::Done && filePicked_ && OutputPath == target) {
    // Another file picked meanwhile keeps its own caption.
    buCreate->setText(Caption("Done : " + OutputPath));
  }
  // Told once per file while the window is open; the page is made all the same.
  if (result.FirstNonUtf8Line && toldNotUtf8_.insert(source).second)
    services_.ShowInfo(NotUtf8Message(source, result.FirstNonUtf8Line));
}

void TfMain::bucancelClick() { close(); }

bool TfMain::OpenStartFile(const std::string& path) {
  std::string problem = StartFileProblem(path);
  if (problem.empty()) {
    const std::string before = Directory();
    if (!SetDirectory(FolderOf(path))) {
      problem = "its folder cannot be opened";
    } else if (!SelectFile(ExtractFileName(path))) {
      problem = "only visible files ending in .txt can be picked";
      SetDirectory(before);
    }
  }
  if (!problem.empty()) services_.ShowError("Cannot open file " + path + " (" + problem + ")");
  return problem.empty();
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
  const int i = Tag(swatch);
  if (i < 1 || i > 2) return;
  if (const std::optional<Color> chosen = services_.ChooseColour(Colours[i])) {
    Colours[i] = *chosen;
    PaintSwatch(swatch);
  }
}

void TfMain::PaintSwatch(PaintBox* swatch) {
  const int i = Tag(swatch);
  if (i < 1 || i > 2) return;
  const Color c = Colours[i];
  swatch->Paint(qt::ToQColor(c), QString::fromLatin1(ColorToHtml(c)));
}

// Counted up without overflow, whatever number was stored.
void TfMain::SpeedButton1Click() {
  BitmapNo = BitmapNo >= kSkinBitmapCount ? 1 : BitmapNo + 1;
  RefreshSkin();
}

void TfMain::SpeedButton2Click() {
  ShadeNo = ShadeNo >= kLastShadeProfile ? 0 : ShadeNo + 1;
  RefreshSkin();
}

void TfMain::SpeedButton3Click() {
  // Always the first profile; the numbers stay, so the next refresh brings
  // the bitmap skin back.
  KeepPicture(qt::ApplyDesktopSkin(*this, ShadeProfiles[0], true));
}

void TfMain::SpeedButton4Click() {
  services_.ShowInfo(ExeStamp() +
                     "|Glenvor 2004"
                     "|https://glenvor.invalid"
                     "|"
                     "|Version " +
                     kVersion +
                     ". More free 3D effects, skins and other material"
                     "|are waiting on the web pages above.");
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

// ---------------------------------------------------------------- skin hooks

void TfMain::SkinStartUp() {
  BitmapNo = Settings->ReadInteger("BitmapNo");
  ShadeNo = Settings->ReadInteger("ShadeNo");
  BuildShadeProfiles();
}

void TfMain::RefreshSkin() {
  if (SkinPicture) {
    SkinPicture.reset();
    ProcessMessages();
  }
  // Start from the plain window: white surface and controls.
  canvas_ = QImage();
  repaint();
  ProcessMessages();
  if (BitmapNo < 1) BitmapNo = 8;
  // A stored number past the built profiles must not index beyond them.
  if (ShadeNo < 0 || ShadeNo > kLastShadeProfile) ShadeNo = 0;
  qt::ApplySkin(*this, ShadeProfiles[std::size_t(ShadeNo)], BitmapNo);
  qt::BevelControls(*this);
  KeepPicture(qt::SnapshotWindow(*this));
}

void TfMain::KeepPicture(const QImage& picture) {
  // Held in the screen's own format, so a repaint draws it unconverted.
  SkinPicture = std::make_unique<QImage>(picture.convertToFormat(QImage::Format_RGB32));
  update();
}

void TfMain::SkinStore() {
  Settings->WriteInteger("BitmapNo", BitmapNo);
  Settings->WriteInteger("ShadeNo", ShadeNo);
}

void TfMain::SkinRelease() { SkinPicture.reset(); }

// ---------------------------------------------------------------- surface

void TfMain::DrawPicture(const QImage& picture) {
  canvas_ = picture;
  repaint();
}

void TfMain::PaintDesktop() {
  const QImage desktop =
      services_.DesktopPicture ? services_.DesktopPicture(this, geometry()) : QImage();
  canvas_ = qt::WorkingPicture(desktop, size());
  repaint();
}

void TfMain::ProcessMessages() { qt::ProcessMessages(); }

// ---------------------------------------------------------------- bounds

std::int32_t TfMain::Left() const { return x(); }
std::int32_t TfMain::Top() const { return y(); }
std::int32_t TfMain::Width() const { return width(); }
std::int32_t TfMain::Height() const { return height(); }
void TfMain::SetLeft(std::int32_t v) { move(v, y()); }
void TfMain::SetTop(std::int32_t v) { move(x(), v); }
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

}  // namespace glenvor
