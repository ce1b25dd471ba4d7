#pragma once
// The program's only window: pick a source text, preview it, set the four
// options, and Create the page beside it. It has no system frame: it is
// moved and sized through its own edges and keeps its size fixed.

#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <set>
#include <string>

#include "settings/miniini.h"
#include "skin/qt/SkinQt.h"
#include "ui/qt/EdgeDrag.h"
#include "ui/qt/FolderPanel.h"
#include "ui/qt/MainServices.h"
#include "util/LineList.h"
#include "util/TextUtil.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace glenvor {

namespace qt {
class ImageBox;
class PaintBox;
}  // namespace qt

class TfMain : public QWidget, public BoundsTarget, public qt::SkinWindow {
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
  qt::ImageBox* cbAuto;
  qt::ImageBox* cbShowAll;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  qt::PaintBox* PbTab;
  qt::PaintBox* PbSlide;

  bool FilesFound = false;
  std::string OutputPath;
  std::string BaseName;
  // The finished look (skin, shaded edges, bevels) that every repaint
  // draws; absent until the first skin is composed.
  std::unique_ptr<QImage> SkinPicture;
  std::int32_t BitmapNo = 0;  // skin bitmap, 1 to 22 in use
  std::int32_t ShadeNo = 0;   // shade profile, 0 to 11 in use
  std::unique_ptr<TMiniIni> Settings;
  std::array<Color, 3> Colours{};  // [1] tab colour, [2] slide colour

  // The folder open in the directory list (the process's current one).
  const std::string& Directory() const { return folders_->Directory(); }
  // Opens `path` in the directory list; false, with nothing changed, when
  // it cannot be opened.
  bool SetDirectory(const std::string& path) { return folders_->SetDirectory(path); }
  // The picked file's lines exactly as read; Create builds from these.
  const Lines& SourceLines() const { return *sourceLines_; }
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
  void SpeedButton1Click();  // "B": next skin bitmap (skin)
  void SpeedButton2Click();  // "E": next edge shading (skin)
  void SpeedButton3Click();  // "D": desktop as skin (skin)
  void SpeedButton4Click();  // "A": About
  void buhClick();           // "H": Help

  // BoundsTarget: the window's own position and size.
  std::string ComponentName() const override { return "fMain"; }
  std::int32_t Left() const override;
  std::int32_t Top() const override;
  std::int32_t Width() const override;
  std::int32_t Height() const override;
  void SetLeft(std::int32_t v) override;
  void SetTop(std::int32_t v) override;
  void SetWidth(std::int32_t v) override;
  void SetHeight(std::int32_t v) override;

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

 private:
  // The skin: start-up in FormCreate, the refresh inside the FormResize
  // guard and on "B" and "E", storing its numbers and releasing its
  // picture in FormDestroy.
  void SkinStartUp();
  void RefreshSkin();
  void SkinStore();
  void SkinRelease();
  // Makes `picture` the one every repaint draws.
  void KeepPicture(const QImage& picture);

  void BuildControls();
  // The closing values: folder, skin numbers, bounds.
  void StoreClosingSettings();
  void ClearPick();

  qt::MainServices services_;
  std::unique_ptr<qt::FolderPanel> folders_;
  qt::EdgeDrag edgeDrag_{*this};
  // Never changed, only replaced: a build holds the lines it started with.
  std::shared_ptr<const Lines> sourceLines_ = std::make_shared<const Lines>();
  std::string sourcePath_;
  // Source files already told that their text is not UTF-8.
  std::set<std::string> toldNotUtf8_;
  bool filePicked_ = false;
  bool building_ = false;
  bool activated_ = false;
  bool destroyed_ = false;
  // What was last drawn on the window's own surface; none is plain white.
  QImage canvas_;
};

}  // namespace glenvor
