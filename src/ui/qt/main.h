#pragma once
// The program's only window: pick a source text, preview it, set the four
// options, and Create the page beside it. It has no system frame: it is
// moved and sized through its own edges and keeps its size fixed. Its parts
// have owners that report by signal: the folder panel (the three lists),
// the preview loader (the pick and its reading), the options panel (the
// per-file options), the Create button's face and the Create run; the
// handlers join them.

#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "settings/miniini.h"
#include "skin/qt/SkinQt.h"
#include "ui/SourcePick.h"
#include "ui/qt/Controls.h"
#include "ui/qt/CreateButton.h"
#include "ui/qt/CreateRunner.h"
#include "ui/qt/EdgeDrag.h"
#include "ui/qt/FolderPanel.h"
#include "ui/qt/MainServices.h"
#include "ui/qt/OptionsPanel.h"
#include "ui/qt/PreviewLoader.h"
#include "ui/qt/WindowPlace.h"
#include "ui/qt/WindowSkin.h"
#include "util/LineList.h"
#include "util/SettingsKeys.h"
#include "util/TextUtil.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace glenvor {

namespace qt {
class ImageBox;
class PaintBox;
class ToggleBox;
}  // namespace qt

class TfMain : public QWidget, public qt::SkinWindow {
  Q_OBJECT

 public:
  explicit TfMain(qt::MainServices services = qt::DefaultMainServices(), QWidget* parent = nullptr);
  ~TfMain() override;

  // Controls, in tab order first, then the rest.
  QPlainTextEdit* m;
  QPushButton* buCreate;
  QPushButton* bucancel;
  QComboBox* dcb;    // mounted file systems, drives dlb
  QListWidget* dlb;  // the open folder, its ancestors and subfolders
  QListWidget* flb;  // the open folder's *.txt files
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  QToolButton* buh;
  QLabel* Label1;
  qt::ImageBox* imgYES;
  qt::ImageBox* imgNO;
  qt::ToggleBox* cbAuto;
  qt::ToggleBox* cbShowAll;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  qt::PaintBox* PbTab;
  qt::PaintBox* PbSlide;
  // The Create button's context menu: "Open page", "Open folder", once a
  // page has been written.
  QMenu* CreateMenu;

  bool FilesFound = false;
  std::string OutputPath;
  std::string BaseName;
  // The finished look (skin, shaded edges, bevels) that every repaint
  // draws; absent until the first skin is composed.
  std::unique_ptr<QImage> SkinPicture;
  std::int32_t BitmapNo = 0;  // skin bitmap, 1 to 22 in use
  std::int32_t ShadeNo = 0;   // shade profile, 0 to 11 in use
  std::unique_ptr<TMiniIni> Settings;
  // [1] tab colour, [2] slide colour; read and set by options_ alone.
  MainColours Colours{};

  // The folder open in the directory list (the process's current one).
  const std::string& Directory() const { return folders_->Directory(); }
  // Opens `path` in the directory list; false, with nothing changed, when
  // it cannot be opened.
  bool SetDirectory(const std::string& path) { return folders_->SetDirectory(path); }
  // The picked file's bytes exactly as read; Create builds from these.
  const std::string& SourceBytes() const { return *Pick().Bytes(); }
  // The same split into lines.
  Lines SourceLines() const { return SplitLines(*Pick().Bytes()); }
  // A large file is read a piece at a time, the window handling events
  // between pieces; Create waits for the whole file.
  bool Loading() const { return preview_->Loading(); }
  // How much of a picked file is read between two turns of the event loop.
  std::size_t ReadPiece = 1 << 20;
  // Selects `fileName` in the file list (as a click on it does); false when
  // the list does not hold it.
  bool SelectFile(const std::string& fileName) { return folders_->SelectFile(fileName); }
  // Opens the folder of `path` (a full path) and picks the file there, as a
  // click would; a file that cannot be picked is reported and changes
  // nothing. False when it was not picked.
  bool OpenStartFile(const std::string& path);

  // Handlers.
  void FormCreate();
  void FormActivate();
  void FormResize();
  void FormPaint();
  void FormDestroy();
  // The close request: the settings are saved while the window is still
  // shown; when that fails the user may stay. True when the window may close.
  bool FormCloseQuery();
  void FormMouseMove(int x, int y);
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void flbClick();
  void buCreateClick();
  void bucancelClick();
  void cbAutoClick(QObject* sender);
  void PbTabClick(QObject* sender);
  void PaintSwatch(qt::PaintBox* swatch);
  // The skin composed anew (inside FormResize's guard, "B" and "E").
  void RefreshSkin();
  void SpeedButton1Click();  // "B": next skin bitmap (skin)
  void SpeedButton2Click();  // "E": next edge shading (skin)
  void SpeedButton3Click();  // "D": desktop as skin (skin)
  void SpeedButton4Click();  // "A": About
  void buhClick();           // "H": Help
  // The page last written by Create, and its folder, in the desktop's
  // browser and file manager.
  void OpenPage();
  void OpenFolder();

  // SkinWindow: the window's own surface under its controls.
  QWidget& Form() override { return *this; }
  QImage CurrentPicture() override { return canvas_; }
  void DrawPicture(const QImage& picture) override;
  void PaintDesktop() override;
  void ProcessMessages() override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildCreateButton();
  void BuildFolderControls();
  // One of the five small buttons.
  QToolButton* BuildSpeedButton(const char* name, void (TfMain::*handler)());
  // The option controls the options panel made, under their names.
  void TakeOptionControls();
  void BuildKeys();
  // The closing values: folder, skin numbers, bounds.
  void StoreClosingSettings();
  const SourcePick& Pick() const { return preview_->Pick(); }
  // Shows a new pick around the preview: Create's caption and the file's
  // options.
  void ShowPick();
  // No pick: Create disabled, captioned "Create".
  void ClearPick();
  // The Create request of the pick as the window shows it.
  PresentationRequest Request() const;
  void CreateEnded(const CreateResult& result, const std::string& page);
  void EnableCreate();
  // `path` (the page last made, or its folder) in the desktop's browser or
  // file manager, once a page has been made.
  void OpenDone(const std::string& path);
  // Opens the focused control's context menu, as the Menu key does.
  void OpenContextMenu();
  QSize FixedSize() const;

  qt::MainServices services_;
  // Where the window stands, as the settings store it.
  qt::WindowPlace place_{*this, services_.TellsPlaces};
  std::unique_ptr<qt::FolderPanel> folders_;
  qt::EdgeDrag edgeDrag_{*this};
  // The skin: start-up in FormCreate, the refresh inside the FormResize
  // guard and on "B" and "E", storing its numbers and releasing its
  // picture in FormDestroy.
  qt::WindowSkin skin_{*this, SkinPicture, BitmapNo, ShadeNo};
  std::unique_ptr<qt::PreviewLoader> preview_;
  std::unique_ptr<qt::OptionsPanel> options_;
  qt::CreateRunner create_{services_};
  std::unique_ptr<qt::CreateButton> createButton_;
  bool popupJustClosed_ = false;  // the drive list's drop-down closed on this key
  bool activated_ = false;
  bool destroyed_ = false;
  // What was last drawn on the window's own surface; none is plain white.
  QImage canvas_;
};

}  // namespace glenvor
