#include "ui/qt/main.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "ui/MainMessages.h"
#include "ui/qt/QtCallbacks.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "windowsys/qt/Frame.h"

namespace glenvor {

using qt::PaintBox;
using qt::SetTag;
using qt::Tag;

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

  BuildControls();
  BuildKeys();
  FormCreate();
  // Where the window was left, already for its first showing: restored only
  // at activation, the window manager placing the window meanwhile may put
  // it back where it was first shown.
  Settings->RestoreBounds(place_);
  place_.KeepOnScreen(FixedSize());
}

TfMain::~TfMain() {
  preview_->Stop();
  FormDestroy();
}

void TfMain::BuildControls() {
  // In the order of the control table: the order of the window's children.
  preview_ = std::make_unique<qt::PreviewLoader>(*this, ReadPiece);
  m = preview_->View();
  connect(preview_.get(), &qt::PreviewLoader::picked, this, &TfMain::ShowPick);
  connect(preview_.get(), &qt::PreviewLoader::loaded, this, &TfMain::EnableCreate);
  connect(preview_.get(), &qt::PreviewLoader::cleared, this, &TfMain::ClearPick);
  connect(preview_.get(), &qt::PreviewLoader::failed, this,
          [this](const std::string& message) { services_.ShowError(message); });
  BuildCreateButton();
  bucancel = qt::MakeControl<qt::PushButton>(*this, "bucancel");
  connect(bucancel, &QPushButton::clicked, this, &TfMain::bucancelClick);
  BuildFolderControls();
  SpeedButton1 = BuildSpeedButton("SpeedButton1", &TfMain::SpeedButton1Click);
  SpeedButton2 = BuildSpeedButton("SpeedButton2", &TfMain::SpeedButton2Click);
  SpeedButton3 = BuildSpeedButton("SpeedButton3", &TfMain::SpeedButton3Click);
  SpeedButton4 = BuildSpeedButton("SpeedButton4", &TfMain::SpeedButton4Click);
  buh = BuildSpeedButton("buh", &TfMain::buhClick);
  options_ = std::make_unique<qt::OptionsPanel>(*this, Colours, services_.ChooseColour);
  connect(options_.get(), &qt::OptionsPanel::toggleClicked, this, &TfMain::cbAutoClick);
  connect(options_.get(), &qt::OptionsPanel::swatchClicked, this, &TfMain::PbTabClick);
  TakeOptionControls();
  connect(&create_, &qt::CreateRunner::finished, this, &TfMain::CreateEnded);
  qt::SetTableTabOrder(*this);
}

void TfMain::BuildCreateButton() {
  createButton_ = std::make_unique<qt::CreateButton>(*this);
  buCreate = createButton_->Button();
  CreateMenu = createButton_->Menu();
  connect(buCreate, &QPushButton::clicked, this, &TfMain::buCreateClick);
  connect(createButton_.get(), &qt::CreateButton::openPage, this, &TfMain::OpenPage);
  connect(createButton_.get(), &qt::CreateButton::openFolder, this, &TfMain::OpenFolder);
}

void TfMain::BuildFolderControls() {
  dcb = qt::MakeControl<qt::Focused<QComboBox>>(*this, "dcb");
  // A combo box is named by its current entry; what it is comes from a
  // label (hidden: the window shows none) that assistive technology reads.
  auto* driveLabel = new QLabel("Drive", this);
  driveLabel->setObjectName("dcbLabel");
  driveLabel->setBuddy(dcb);
  driveLabel->hide();
  // An Escape that closes the drop-down must not reach the window as well.
  dcb->view()->window()->installEventFilter(this);
  dlb = qt::MakeControl<qt::Focused<QListWidget>>(*this, "dlb");
  flb = qt::MakeControl<qt::Focused<QListWidget>>(*this, "flb");
  folders_ = std::make_unique<qt::FolderPanel>(dcb, dlb, flb);
  connect(folders_.get(), &qt::FolderPanel::picked, this, &TfMain::flbClick);
}

QToolButton* TfMain::BuildSpeedButton(const char* name, void (TfMain::*handler)()) {
  auto* button = qt::MakeControl<qt::SpeedButton>(*this, name);
  connect(button, &QToolButton::clicked, this, handler);
  // Drawn on the form's own surface: its bevel goes first.
  qt::MarkWindowless(button);
  return button;
}

void TfMain::TakeOptionControls() {
  const auto take = [this]<class Control>(Control*& field, const char* name) {
    field = findChild<Control*>(name, Qt::FindDirectChildrenOnly);
  };
  take(Label1, "Label1");
  take(imgYES, "imgYES");
  take(imgNO, "imgNO");
  take(cbAuto, "cbAuto");
  take(cbShowAll, "cbShowAll");
  take(Label2, "Label2");
  take(Label3, "Label3");
  take(Label4, "Label4");
  take(PbTab, "PbTab");
  take(PbSlide, "PbSlide");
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
  options_->ResetColours();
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
  Settings->RestoreBounds(place_);
  place_.KeepOnScreen(FixedSize());
  FilesFound = true;
  for (const char* side : {"style", "template"}) {
    if (FileExists(side)) continue;
    services_.ShowAlert(std::string(kMissingFile) + side);
    FilesFound = false;
  }
  if (!FilesFound) buhClick();
  options_->PaintSwatches();
}

void TfMain::FormResize() {
  if (Tag(this) == 1) return;
  const qt::TagGuard guard(this);
  qt::PinSize(*this, FixedSize());
  RefreshSkin();
}

QSize TfMain::FixedSize() const {
  // The Create button stands with equal margins left and right; the margin
  // under Quit equals the one above the drive list.
  return {buCreate->width() + 2 * buCreate->x(), bucancel->y() + bucancel->height() + dcb->y()};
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
  Settings->StoreBounds(place_);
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

void TfMain::flbClick() { preview_->Load(folders_->PickedPath()); }

void TfMain::ShowPick() {
  OutputPath = Pick().PagePath();
  BaseName = Pick().BaseName();
  EnableCreate();
  createButton_->Ready(OutputPath);
  options_->ShowStored(*Settings, BaseName);
}

void TfMain::ClearPick() {
  createButton_->Clear();
  folders_->TellPick(QString());
}

void TfMain::EnableCreate() {
  buCreate->setEnabled(Pick().Picked() && !Loading());
  // Said on the file list: the pick is heard where it was made.
  folders_->TellPick(!Pick().Picked() ? QString()
                     : Loading()      ? QString("reading it")
                                      : QString("Create is ready"));
}

void TfMain::buCreateClick() {
  // Create stays enabled while it builds, and a press meanwhile is let go
  // by the run: a disabled button would hand the focus on to Quit, where
  // the second Return or Space of an impatient user would end the program.
  if (Pick().Picked() && !Loading()) create_.Run(Request(), Pick().Bytes());
}

PresentationRequest TfMain::Request() const {
  PresentationRequest request;
  request.OutputPath = OutputPath;
  request.SourcePath = Pick().Path();
  request.BaseName = BaseName;
  request.Options = options_->Options();
  request.Settings = Settings.get();
  return request;
}

void TfMain::CreateEnded(const CreateResult& result, const std::string& page) {
  if (result.Stopped) {
    close();  // Quit was pressed during the build
    return;
  }
  EnableCreate();
  if (result.Build.Outcome == BuildOutcome::Failure) {
    services_.ShowError(result.Build.Error);
  } else if (result.Build.Outcome == BuildOutcome::Done && Pick().Picked() && OutputPath == page) {
    createButton_->Done(page);  // another file picked meanwhile keeps its own caption
  }
  if (!result.NotUtf8Note.empty()) services_.ShowInfo(result.NotUtf8Note);
}

void TfMain::OpenPage() { OpenDone(createButton_->DonePage()); }

void TfMain::OpenFolder() { OpenDone(FolderOf(createButton_->DonePage())); }

void TfMain::OpenDone(const std::string& path) {
  if (!createButton_->DonePage().empty() && services_.OpenUrl)
    services_.OpenUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

void TfMain::bucancelClick() {
  // A build under way stops at its next step and then closes the window.
  if (!create_.Stop()) close();
}

bool TfMain::OpenStartFile(const std::string& path) {
  try {
    folders_->OpenFile(path);
    return true;
  } catch (const FileError& e) {
    services_.ShowError(e.what());
    return false;
  }
}

void TfMain::cbAutoClick(QObject* sender) { options_->Flip(sender); }

void TfMain::PbTabClick(QObject* sender) { options_->ChooseColour(sender); }

void TfMain::PaintSwatch(PaintBox* swatch) { options_->PaintSwatch(swatch); }

void TfMain::RefreshSkin() { skin_.Refresh(); }

void TfMain::SpeedButton1Click() { skin_.NextBitmap(); }

void TfMain::SpeedButton2Click() { skin_.NextShading(); }

void TfMain::SpeedButton3Click() {
  if (!place_.TellsPlaces()) {
    services_.ShowNote(kNoDesktopNote);
    return;
  }
  skin_.Desktop();
}

void TfMain::SpeedButton4Click() { services_.ShowInfo(AboutMessage()); }

void TfMain::buhClick() {
  for (const char* message : kHelpMessages) services_.ShowInfo(message);
}

// ---------------------------------------------------------------- surface

void TfMain::DrawPicture(const QImage& picture) {
  canvas_ = picture;
  repaint();
}

void TfMain::PaintDesktop() {
  const QImage desktop = services_.DesktopPicture
                             ? services_.DesktopPicture(this, QRect(place_.Place(), size()))
                             : QImage();
  canvas_ = qt::WorkingPicture(desktop, size());
  repaint();
}

void TfMain::ProcessMessages() { qt::ProcessMessages(); }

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
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace glenvor
