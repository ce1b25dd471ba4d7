// The main window driven as a user would: pick, preview, toggles, colours,
// Create, quit and start again. Every dialog is injected and recorded.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/qt/SkinBitmaps.h"
#include "skin/qt/SkinQt.h"
#include "skin/shades.h"
#include "support/Deck.h"
#include "support/FolderOpen.h"
#include "support/TempDir.h"
#include "ui/MainLayout.h"
#include "ui/SourcePick.h"
#include "ui/qt/Controls.h"
#include "ui/qt/main.h"
#include "util/Files.h"
#include "util/Folders.h"
#include "util/LineList.h"
#include "util/Paths.h"
#include "util/System.h"
#include "util/Version.h"

namespace glenvor {
namespace {

namespace fs = std::filesystem;
using qt::Tag;

using test::kStyle;
using test::kTemplate;
const char* const kSource = test::kDeck;

const std::string kHelp1 =
    "Essentaial files:|    Glenvor.exe - Program|    style - Style configuration CSS "
    "format|    template - HTML base code";
const std::string kHelp2 =
    "Text file to use as source (.TXT extension)|  Master heading in HTML followed by 6 "
    "hyphens|  1st line of each paragraph is slide heading|  Slides are split by blank "
    "lines|  / puts in a paragraph break|  + and * are list items|  Continuation lines "
    "start with a space||See Example.txt ";

std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '|')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// Runs the event loop until its zero-interval timers have fired `passes`
// times: the pace at which a picked file is read on, one piece a pass.
void RunTimerPasses(int passes) {
  QEventLoop loop;
  QTimer pass;
  pass.setInterval(0);
  QObject::connect(&pass, &QTimer::timeout, &loop, [&] {
    if (--passes <= 0) loop.quit();
  });
  pass.start();
  loop.exec();
}

// What the window asked of its dialogs, in order.
struct Call {
  std::string kind, text;
  bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Call& c) { return os << c.kind << ": " << c.text; }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(work_.isValid() && confDir_.isValid());
    startDir_ = CurrentDirectory();
    root_ = CurrentPathOf(work_.path().toStdString());
    ASSERT_TRUE(ChangeDirectory(root_));
    settingsPath_ = confDir_.path().toStdString() + "/glenvor.conf";
    EdgeZone = 0;
  }
  void TearDown() override {
    window_.reset();
    ChangeDirectory(startDir_);
  }

  static std::string CurrentPathOf(const std::string& path) { return fs::canonical(path).string(); }

  qt::MainServices Services() {
    qt::MainServices s;
    s.ShowInfo = [this](const std::string& m) { calls_.push_back({"info", m}); };
    s.ShowAlert = [this](const std::string& m) { calls_.push_back({"alert", m}); };
    s.ShowNote = [this](const std::string& m) { calls_.push_back({"note", m}); };
    s.ShowError = [this](const std::string& m) { calls_.push_back({"error", m}); };
    s.Choose = [this](const std::string& m, const std::string& first, const std::string& second) {
      calls_.push_back({"choice", m + " [" + first + "/" + second + "]"});
      shownDuringChoice_ = window_ && window_->isVisible();
      return chooseFirst_;
    };
    s.PromptValue = [this](const std::string& caption, const std::string&,
                           const std::string& initial) {
      calls_.push_back({"prompt", caption});
      if (onPrompt_) onPrompt_();
      return initial;
    };
    s.ChooseColour = [this](Color initial) -> std::optional<Color> {
      colourDialogOpenedWith_.push_back(initial);
      if (colourAnswers_.empty()) return std::nullopt;
      const std::optional<Color> answer = colourAnswers_.front();
      colourAnswers_.pop_front();
      return answer;
    };
    s.DesktopPicture = [this](QWidget*, const QRect& area) {
      ++desktopGrabs_;
      QImage desktop(area.size(), QImage::Format_RGB32);
      desktop.fill(kDesktop);
      return desktop;
    };
    s.OpenUrl = [this](const QUrl& url) { opened_.push_back(url); };
    s.TellsPlaces = [this] { return tellsPlaces_; };
    s.SettingsPath = settingsPath_;
    return s;
  }

  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path p = fs::path(root_) / relative;
    fs::create_directories(p.parent_path());
    test::WriteFileBytes(p.string(), bytes);
  }
  void WriteSideFiles(const std::string& folder = "") {
    Write(folder + "style", kStyle);
    Write(folder + "template", kTemplate);
  }
  void WriteSettings(const std::string& text) { test::WriteFileBytes(settingsPath_, text); }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  // The names in the test's folder, sorted.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool ErrorShown() const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [](const Call& c) { return c.kind == "error"; });
  }

  // Makes the window, shows it and lets it become active.
  TfMain& Start() {
    window_ = std::make_unique<TfMain>(Services());
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }

  // Quits through the Quit button and releases the window, as the program
  // does at its end.
  void Quit() {
    QTest::mouseClick(window_->bucancel, Qt::LeftButton);
    EXPECT_FALSE(window_->isVisible());
    window_.reset();
  }

  // A click on an entry of the file list.
  void Pick(const std::string& name) {
    QListWidget* flb = window_->flb;
    for (int i = 0; i < flb->count(); ++i) {
      if (flb->item(i)->data(Qt::UserRole).toByteArray().toStdString() == name) {
        const QRect r = flb->visualItemRect(flb->item(i));
        QTest::mouseClick(flb->viewport(), Qt::LeftButton, {}, r.center());
        return;
      }
    }
    ADD_FAILURE() << "no entry " << name << " in the file list";
  }

  std::vector<std::string> FileListEntries() const {
    std::vector<std::string> names;
    for (int i = 0; i < window_->flb->count(); ++i)
      names.push_back(window_->flb->item(i)->text().toStdString());
    return names;
  }

  std::vector<std::string> PreviewLines() const {
    std::vector<std::string> lines;
    for (const QString& l : window_->m->toPlainText().split('\n')) lines.push_back(l.toStdString());
    return lines;
  }

  // Sends the window a mouse event of its own surface, as the platform does.
  void SendMouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, window_->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &e);
  }

  static QColor PixelOf(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

  std::vector<std::string> OpenedUrls() const {
    std::vector<std::string> urls;
    for (const QUrl& url : opened_) urls.push_back(url.toString().toStdString());
    return urls;
  }

  std::string ReadSettingsFile() const { return ReadFileBytes(settingsPath_); }

  QTemporaryDir work_, confDir_;
  std::string startDir_, root_, settingsPath_;
  std::unique_ptr<TfMain> window_;
  std::vector<Call> calls_;
  std::vector<Color> colourDialogOpenedWith_;
  std::deque<std::optional<Color>> colourAnswers_;
  std::function<void()> onPrompt_;
  std::vector<QUrl> opened_;
  bool chooseFirst_ = false;
  bool shownDuringChoice_ = false;
  int desktopGrabs_ = 0;
  bool tellsPlaces_ = true;  // false: a window system like Wayland's
  static inline const QColor kDesktop{10, 120, 200};
};

TEST_F(MainWindowTest, FirstRunWithoutSettingsFile) {
  WriteSideFiles();
  TfMain& w = Start();

  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0], (Call{"info", "Warning|The configuration file \"" + settingsPath_ +
                                         "\" cannot be found"}));
  EXPECT_EQ(w.geometry(), QRect(10, 122, 460, 667));
  EXPECT_EQ(w.windowTitle(), "Glenvor");
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w.Directory(), root_);

  // Made: Create disabled, toggles off and empty, help text in the preview.
  EXPECT_FALSE(w.buCreate->isEnabled());
  EXPECT_EQ(w.buCreate->text(), "Create");
  for (auto* toggle : {w.cbShowAll, w.cbAuto}) {
    EXPECT_EQ(Tag(toggle), 0);
    EXPECT_TRUE(toggle->Picture().isNull());
  }
  const std::vector<std::string> help = {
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
  EXPECT_EQ(PreviewLines(), help);

  // The swatches are painted at activation with the default colours.
  EXPECT_EQ(w.PbTab->Text(), "DFDFDF");
  EXPECT_EQ(w.PbSlide->Text(), "FFFFBF");
  EXPECT_EQ(PixelOf(w.PbTab, {77, 16}), QColor(0xDF, 0xDF, 0xDF));
  EXPECT_EQ(PixelOf(w.PbSlide, {63, 16}), QColor(0xFF, 0xFF, 0xBF));

  Quit();
  const Lines stored = SplitLines(ReadSettingsFile());
  EXPECT_EQ(stored,
            (Lines{"Directory=" + root_, "BitmapNo=8", "ShadeNo=0", "fMainRECT=10|122|470|789"}));
}

QRect RectOf(const MainControlRow& place) {
  return {place.Left, place.Top, place.Width, place.Height};
}

TEST_F(MainWindowTest, TheControlsAreTheWindowsChildrenInTheTablesOrder) {
  // The order of the window's children is the order the skin bevels them
  // and a screen reader lists them; the table gives it.
  WriteSideFiles();
  TfMain& w = Start();
  std::vector<std::string> table, children;
  for (const MainControlRow& row : kMainControls) table.emplace_back(row.Name);
  for (const QObject* child : w.children()) {
    const std::string name = child->objectName().toStdString();
    if (std::find(table.begin(), table.end(), name) != table.end()) children.push_back(name);
  }
  EXPECT_EQ(children, table);
}

TEST_F(MainWindowTest, ControlsStandWhereTheTableSays) {
  // A few places of the rules, pinned: Create with equal margins, Quit
  // under it at the left, the drive list at the top, the small buttons 47
  // pixels apart, a swatch beside its label.
  EXPECT_EQ(RectOf(MainControl("buCreate")), QRect(30, 563, 400, 29));
  EXPECT_EQ(RectOf(MainControl("bucancel")), QRect(31, 603, 88, 29));
  EXPECT_EQ(RectOf(MainControl("dcb")), QRect(32, 35, 195, 23));
  EXPECT_EQ(RectOf(MainControl("SpeedButton1")), QRect(215, 608, 24, 24));
  EXPECT_EQ(RectOf(MainControl("buh")), QRect(403, 608, 24, 24));
  EXPECT_EQ(RectOf(MainControl("PbTab")), QRect(119, 527, 79, 18));

  WriteSideFiles();
  TfMain& w = Start();
  EXPECT_EQ(w.size(), QSize(460, 667));
  for (const MainControlRow& place : kMainControls) {
    const std::string name(place.Name);
    const QWidget* control = w.findChild<QWidget*>(QString::fromStdString(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->geometry(), RectOf(place)) << name;
    EXPECT_EQ(control->font().family(), "Arial") << name;
    EXPECT_EQ(control->font().pixelSize(), 15) << name;
  }
  const struct {
    QWidget* control;
    QString hint;
  } hints[] = {
      {w.m, "(Display only - Use your favourite text editor to edit)"},
      {w.buCreate, ""},
      {w.bucancel, ""},
      {w.SpeedButton1, "Change skin bitmap"},
      {w.SpeedButton2, "Change edge shading"},
      {w.SpeedButton3, "Use desktop for skin"},
      {w.SpeedButton4, "About"},
      {w.buh, "Help"},
      {w.Label1, "Allow user to display all slides together"},
      {w.Label2, "Automatically go to next slide afrer a delay"},
      {w.Label3, "Colour for inactive tabs"},
      {w.Label4, "Alter the main slide background"},
      {w.PbTab, ""},
  };
  for (const auto& h : hints)
    EXPECT_EQ(h.control->toolTip(), h.hint) << h.control->objectName().toStdString();
  EXPECT_EQ(w.bucancel->text(), "Quit");
  EXPECT_EQ(w.Label1->text(), " Show All button ");
  EXPECT_EQ(w.Label2->text(), " Automatic sequence ");
  EXPECT_EQ(w.Label3->text(), "Tab colour ");
  EXPECT_EQ(w.Label4->text(), " Slide colour ");
  const QString captions[] = {"B", "E", "D", "A", "H"};
  QToolButton* speed[] = {w.SpeedButton1, w.SpeedButton2, w.SpeedButton3, w.SpeedButton4, w.buh};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(speed[i]->text(), captions[i]);
  EXPECT_FALSE(w.imgYES->isVisible());
  EXPECT_FALSE(w.imgNO->isVisible());
  EXPECT_EQ(w.imgYES->Picture().size(), QSize(18, 18));
  EXPECT_TRUE(w.imgNO->Picture().isNull());
  EXPECT_EQ(Tag(w.PbTab), 1);
  EXPECT_EQ(Tag(w.PbSlide), 2);
  EXPECT_TRUE(w.m->isReadOnly());

  // Tab order: preview, Create, Quit, drives, folders, files, then the
  // options as they read and the small buttons from left to right.
  const std::vector<QWidget*> tabOrder = {w.m,
                                          w.buCreate,
                                          w.bucancel,
                                          w.dcb,
                                          w.dlb,
                                          w.flb,
                                          w.cbShowAll,
                                          w.cbAuto,
                                          w.PbTab,
                                          w.PbSlide,
                                          w.SpeedButton1,
                                          w.SpeedButton2,
                                          w.SpeedButton3,
                                          w.SpeedButton4,
                                          w.buh};
  std::vector<QWidget*> chain;
  QWidget* at = w.m;
  do {
    if (std::find(tabOrder.begin(), tabOrder.end(), at) != tabOrder.end()) chain.push_back(at);
    at = at->nextInFocusChain();
  } while (at != w.m && chain.size() < 20);
  EXPECT_EQ(chain, tabOrder);
  EXPECT_TRUE(w.m->tabChangesFocus());
}

TEST_F(MainWindowTest, MissingSideFilesAlertThenHelpOnceOnly) {
  TfMain& w = Start();
  const std::vector<Call> expected = {
      {"info", "Warning|The configuration file \"" + settingsPath_ + "\" cannot be found"},
      {"alert", "A necessary file is missing|style"},
      {"alert", "A necessary file is missing|template"},
      {"info", kHelp1},
      {"info", kHelp2},
  };
  EXPECT_EQ(calls_, expected);
  EXPECT_FALSE(w.FilesFound);
  EXPECT_TRUE(w.PbTab->Painted() && w.PbSlide->Painted());

  // Coming back from another window does not check again.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(calls_.size(), expected.size());
}

TEST_F(MainWindowTest, OnlyOneStyleMissingAlertsForIt) {
  Write("template", kTemplate);
  TfMain& w = Start();
  ASSERT_GE(calls_.size(), 3u);
  EXPECT_EQ(calls_[1], (Call{"alert", "A necessary file is missing|style"}));
  EXPECT_EQ(calls_[2].kind, "info");
  EXPECT_EQ(calls_.size(), 4u);
  EXPECT_FALSE(w.FilesFound);
}

TEST_F(MainWindowTest, HelpAndAbout) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  ASSERT_TRUE(calls_.empty());

  QTest::mouseClick(w.buh, Qt::LeftButton);
  EXPECT_EQ(calls_, (std::vector<Call>{{"info", kHelp1}, {"info", kHelp2}}));
  calls_.clear();

  QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].kind, "info");
  const std::vector<std::string> lines = SplitBars(calls_[0].text);
  ASSERT_EQ(lines.size(), 6u) << calls_[0].text;
  EXPECT_EQ(lines[0], ExeStamp());
  EXPECT_EQ(lines[1], "Glenvor developers 2026");
  EXPECT_EQ(lines[2], "Free software under the MIT licence");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], std::string("Version ") + kVersion +
                          ". The manual pages glenvor(1) and glenvor-build(1)");
  EXPECT_EQ(lines[5], "and the README in share/doc/glenvor tell more.");
  // Only what is there: no web address, no web pages.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("://"), std::string::npos) << line;
    EXPECT_EQ(line.find("web"), std::string::npos) << line;
  }
}

TEST_F(MainWindowTest, StartFileIsPickedInItsFolder) {
  WriteSideFiles("talks/");
  Write("talks/birds.txt", kSource);
  WriteSettings("birdsShowAll=TRUE\r\n");
  window_ = std::make_unique<TfMain>(Services());
  TfMain& w = *window_;
  EXPECT_TRUE(w.OpenStartFile(Path("talks/birds.txt")));
  EXPECT_EQ(w.Directory(), Path("talks"));
  EXPECT_EQ(CurrentDirectory(), Path("talks"));
  EXPECT_EQ(w.OutputPath, Path("talks/birds.htm"));
  EXPECT_EQ(w.SourceLines(), SplitLines(kSource));
  EXPECT_TRUE(w.buCreate->isEnabled());
  EXPECT_EQ(Tag(w.cbShowAll), 1);
  // Shown, it checks the side files of the start file's folder.
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_TRUE(w.FilesFound);
  EXPECT_TRUE(calls_.empty()) << ::testing::PrintToString(calls_);
}

TEST_F(MainWindowTest, StartFileThatCannotBePickedChangesNothing) {
  WriteSideFiles();
  WriteSettings("");
  Write("talks/notes.md", kSource);
  Write("talks/.hidden.txt", kSource);
  Write("talks/birds.txt", kSource);
  fs::create_directory(Path("talks/folder.txt"));
  const struct {
    std::string name, reason;
  } cases[] = {
      {"talks/gone.txt", "No such file or directory"},
      {"gone/birds.txt", "No such file or directory"},
      {"talks/folder.txt", "Is a directory"},
      {"talks/notes.md", "only visible files ending in .txt can be picked"},
      {"talks/.hidden.txt", "only visible files ending in .txt can be picked"},
  };
  window_ = std::make_unique<TfMain>(Services());
  TfMain& w = *window_;
  for (const auto& c : cases) {
    calls_.clear();
    EXPECT_FALSE(w.OpenStartFile(Path(c.name))) << c.name;
    EXPECT_EQ(
        calls_,
        (std::vector<Call>{{"error", "Cannot open file " + Path(c.name) + " (" + c.reason + ")"}}));
    EXPECT_EQ(w.Directory(), root_) << c.name;
    EXPECT_EQ(CurrentDirectory(), root_) << c.name;
    EXPECT_FALSE(w.buCreate->isEnabled()) << c.name;
    EXPECT_EQ(w.SourceLines().size(), 22u) << c.name;  // still the help text
  }
}

TEST_F(MainWindowTest, SettingsThatCannotBeSavedAreToldBeforeTheWindowGoes) {
  WriteSideFiles();
  // A plain file where the settings' folder should be: even root cannot save.
  Write("plain", "x");
  settingsPath_ = Path("plain/glenvor.conf");
  TfMain& w = Start();
  calls_.clear();
  const std::string choice = "The settings cannot be saved|Cannot create file " + settingsPath_ +
                             " (Not a directory)||Quit anyway and lose the changes? [Quit "
                             "anyway/Stay]";

  chooseFirst_ = false;  // Stay
  QTest::mouseClick(w.bucancel, Qt::LeftButton);
  EXPECT_EQ(calls_, (std::vector<Call>{{"choice", choice}}));
  EXPECT_TRUE(shownDuringChoice_);
  EXPECT_TRUE(w.isVisible());

  calls_.clear();
  chooseFirst_ = true;  // Quit anyway
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_EQ(calls_, (std::vector<Call>{{"choice", choice}}));
  EXPECT_TRUE(shownDuringChoice_);
  EXPECT_FALSE(w.isVisible());
  // Not tried again, nor reported again, once the window has gone.
  window_.reset();
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(MainWindowTest, FileListShowsTheFoldersTextFilesByName) {
  WriteSideFiles();
  WriteSettings("");
  Write("b.txt", "x");
  Write("A.TXT", "x");
  Write("c.Txt", "x");
  Write(".hidden.txt", "x");
  Write("notes.md", "x");
  Write("txt", "x");
  Write("folder.txt/inside.txt", "x");
  Start();
  EXPECT_EQ(FileListEntries(), (std::vector<std::string>{"A.TXT", "b.txt", "c.Txt"}));
}

TEST_F(MainWindowTest, PickingAFileShowsItAndEnablesCreate) {
  WriteSideFiles();
  WriteSettings("");
  // Latin-1 bytes and a lone CR: shown readably, kept as they are.
  Write("my.talk.txt", "<H1>Caf\xE9</H1>\r------\nOne\r\nTwo");
  TfMain& w = Start();
  Pick("my.talk.txt");

  EXPECT_EQ(w.SourceLines(), (Lines{"<H1>Caf\xE9</H1>", "------", "One", "Two"}));
  EXPECT_EQ(w.m->toPlainText(), QString::fromUtf8("<H1>Caf\u00E9</H1>\n------\nOne\nTwo"));
  EXPECT_EQ(w.OutputPath, Path("my.talk.htm"));
  EXPECT_EQ(w.BaseName, "my");
  EXPECT_TRUE(w.buCreate->isEnabled());
  EXPECT_EQ(w.buCreate->text().toStdString(), "Create " + Path("my.talk.htm"));

  // A click on the picked file reads it again, edits included.
  Write("my.talk.txt", "<H1>Tea</H1>\r\n------\r\nOne\r\nTwo\r\nThree");
  Pick("my.talk.txt");
  EXPECT_EQ(w.SourceLines(), (Lines{"<H1>Tea</H1>", "------", "One", "Two", "Three"}));
  EXPECT_EQ(w.m->toPlainText(), "<H1>Tea</H1>\n------\nOne\nTwo\nThree");

  // UTF-8 text is shown as UTF-8.
  Write("u.txt", "\xC3\xA9t\xC3\xA9");
  w.SetDirectory(root_);
  Pick("u.txt");
  EXPECT_EQ(w.m->toPlainText(), QString::fromUtf8("\u00E9t\u00E9"));
}

TEST_F(MainWindowTest, StoredOptionsComeBackWithThePick) {
  const Color tab = 0x00112233, slide = 0x00445566;  // chosen before the pick
  const struct {
    const char* name;
    std::string stored;
    bool showAll, autoOn;
    Color tabAfter, slideAfter;
  } cases[] = {
      {"only ShowAll stored", "myShowAll=TRUE\n", true, false, tab, slide},
      {"both toggles and colours", "myShowAll=TRUE\nmyAuto=TRUE\nmyTabClr=255\nmySlideClr=65280\n",
       true, true, 0x0000FF, 0x00FF00},
      {"lower-case true", "myShowAll=true\nmyAuto=True\n", false, false, tab, slide},
      {"black and negative colours", "myTabClr=0\nmySlideClr=-5\n", false, false, tab, slide},
      {"hexadecimal colour", "myAuto=TRUE\nmyTabClr=$0000FF\n", false, true, 0x0000FF, slide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSideFiles();
    WriteSettings(c.stored);
    Write("my.notes.txt", kSource);
    TfMain& w = Start();
    colourAnswers_ = {tab, slide};
    QTest::mouseClick(w.PbTab, Qt::LeftButton);
    QTest::mouseClick(w.PbSlide, Qt::LeftButton);
    // Toggles set before the pick are reset by it.
    QTest::mouseClick(w.cbShowAll, Qt::LeftButton);
    QTest::mouseClick(w.cbAuto, Qt::LeftButton);
    ASSERT_EQ(Tag(w.cbShowAll), 1);

    Pick("my.notes.txt");
    EXPECT_EQ(Tag(w.cbShowAll), c.showAll ? 1 : 0);
    EXPECT_EQ(Tag(w.cbAuto), c.autoOn ? 1 : 0);
    EXPECT_EQ(w.cbShowAll->Picture().isNull(), !c.showAll);
    EXPECT_EQ(w.cbAuto->Picture().isNull(), !c.autoOn);
    EXPECT_EQ(w.Colours[1], c.tabAfter);
    EXPECT_EQ(w.Colours[2], c.slideAfter);
    EXPECT_EQ(w.PbTab->Text().toStdString(), ColorToHtml(c.tabAfter));
    EXPECT_EQ(w.PbSlide->Text().toStdString(), ColorToHtml(c.slideAfter));
    window_.reset();
  }
}

TEST_F(MainWindowTest, TogglesFlipAndShowTheTick) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  QTest::mouseClick(w.cbAuto, Qt::LeftButton);
  EXPECT_EQ(Tag(w.cbAuto), 1);
  EXPECT_EQ(w.cbAuto->Picture().toImage(), w.imgYES->Picture().toImage());
  EXPECT_EQ(w.cbAuto->size(), QSize(18, 18));
  EXPECT_EQ(Tag(w.cbShowAll), 0);
  // Off shows nothing, yet the whole area still takes the click.
  QTest::mouseClick(w.cbAuto, Qt::LeftButton);
  EXPECT_EQ(Tag(w.cbAuto), 0);
  EXPECT_TRUE(w.cbAuto->Picture().isNull());
  QTest::mouseClick(w.cbAuto, Qt::LeftButton, {}, QPoint(16, 17));
  EXPECT_EQ(Tag(w.cbAuto), 1);

  // The tick: green strokes on a transparent ground.
  const QImage tick = w.imgYES->Picture().toImage();
  EXPECT_EQ(tick.pixelColor(0, 17).alpha(), 0);
  bool green = false;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) {
      const QColor c = tick.pixelColor(x, y);
      green |= c.alpha() == 255 && c.green() > 100 && c.red() < 50 && c.blue() < 50;
    }
  EXPECT_TRUE(green);
}

TEST_F(MainWindowTest, ColourDialogOpensOnTheSwatchAndCancelKeepsIt) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  colourAnswers_ = {std::nullopt, Color(0x00804020)};
  QTest::mouseClick(w.PbSlide, Qt::LeftButton);
  EXPECT_EQ(w.Colours[2], 0x00BFFFFFu);
  EXPECT_EQ(w.PbSlide->Text(), "FFFFBF");
  QTest::mouseClick(w.PbSlide, Qt::LeftButton);
  EXPECT_EQ(colourDialogOpenedWith_, (std::vector<Color>{0x00BFFFFF, 0x00BFFFFF}));
  EXPECT_EQ(w.Colours[2], 0x00804020u);
  EXPECT_EQ(w.PbSlide->Text(), "204080");
  EXPECT_EQ(PixelOf(w.PbSlide, {63, 16}), QColor(0x20, 0x40, 0x80));
  EXPECT_EQ(w.Colours[1], 0x00DFDFDFu);
}

TEST_F(MainWindowTest, CreateWritesThePageAndRemembersTheOptions) {
  WriteSideFiles();
  WriteSettings("; my settings\r\n");
  Write("birds.txt", std::string(kSource) + "Caf\xE9 au lait\r\n");
  TfMain& w = Start();
  Pick("birds.txt");
  QTest::mouseClick(w.cbShowAll, Qt::LeftButton);
  colourAnswers_ = {Color(0x00010203)};
  QTest::mouseClick(w.PbTab, Qt::LeftButton);

  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  const std::string page = Path("birds.htm");
  ASSERT_TRUE(FileExists(page)) << ::testing::PrintToString(calls_);
  EXPECT_EQ(w.buCreate->text().toStdString(), "Done : " + page);
  EXPECT_TRUE(w.buCreate->isEnabled());
  const std::string written = ReadFileBytes(page);
  EXPECT_NE(written.find("<H1>Birds</H1>\r\n"), std::string::npos);
  EXPECT_NE(written.find("Caf\xE9 au lait"), std::string::npos);  // bytes as in the file
  EXPECT_EQ(w.Settings->ReadString("birdsShowAll"), "TRUE");
  EXPECT_EQ(w.Settings->ReadString("birdsAuto"), "FALSE");
  EXPECT_EQ(w.Settings->ReadString("birdsTabClr"), "66051");
  EXPECT_EQ(w.Settings->ReadString("birdsSlideClr"), "12582911");

  // A second Create runs again on the same preview and keeps the old page.
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  EXPECT_TRUE(FileExists(Path("birds.BAK")));
  EXPECT_EQ(w.buCreate->text().toStdString(), "Done : " + page);
  EXPECT_FALSE(ErrorShown());
}

TEST_F(MainWindowTest, TextNotUtf8IsToldOncePerFileWhileTheWindowIsOpen) {
  Write("style", kStyle);
  Write("template", std::string("<meta charset=\"utf-8\">\r\n") + kTemplate);
  WriteSettings("");
  const std::string latin1 = std::string(kSource) + "Caf\xE9 au lait\r\n";
  for (const char* name : {"birds.txt", "other.txt", "third.txt"}) Write(name, latin1);
  Write("plain.txt", std::string(kSource) + "Caf\xC3\xA9 au lait\r\n");
  TfMain& w = Start();
  calls_.clear();
  const auto create = [&](const std::string& name) {
    Pick(name);
    QTest::mouseClick(w.buCreate, Qt::LeftButton);
    EXPECT_EQ(w.buCreate->text().toStdString(), "Done : " + Path(ChangeFileExt(name, ".htm")));
  };
  // Two Creates, another file, the first again, and a UTF-8 file.
  for (const char* name : {"birds.txt", "birds.txt", "other.txt", "birds.txt", "plain.txt"})
    create(name);
  const auto told = [&](const std::string& name) {
    return Call{"info",
                "The text is not UTF-8 (first at line 9),|but the template declares the page "
                "UTF-8, so accented letters will show wrong.|Convert it with: iconv -f latin1 -t "
                "utf-8 " +
                    Path(name) + " > new.txt"};
  };
  EXPECT_EQ(calls_, (std::vector<Call>{told("birds.txt"), told("other.txt")}));

  // A template that does not say UTF-8 gives no notice.
  Write("template", kTemplate);
  calls_.clear();
  create("third.txt");
  EXPECT_EQ(calls_, std::vector<Call>{});
}

TEST_F(MainWindowTest, CreateFailureShowsTheErrorBox) {
  Write("template", kTemplate);
  WriteSettings("");
  Write("birds.txt", kSource);
  TfMain& w = Start();
  Pick("birds.txt");
  calls_.clear();
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  EXPECT_EQ(calls_, (std::vector<Call>{{"error", "Cannot open file style"}}));
  EXPECT_FALSE(FileExists(Path("birds.htm")));
  EXPECT_EQ(w.buCreate->text().toStdString(), "Create " + Path("birds.htm"));
  EXPECT_TRUE(w.buCreate->isEnabled());
  EXPECT_EQ(w.Settings->ReadString("birdsShowAll"), "");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, CreateBuildsNoPageOverItsSource) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  // The page's name is another name of the picked file.
  fs::create_hard_link(Path("birds.txt"), Path("birds.htm"));
  TfMain& w = Start();
  Pick("birds.txt");
  calls_.clear();
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  EXPECT_EQ(calls_, (std::vector<Call>{{"error", "Cannot create file " + Path("birds.htm") +
                                                     " (it is the source file)"}}));
  EXPECT_EQ(ReadFileBytes(Path("birds.txt")), std::string(kSource));
  EXPECT_FALSE(FileExists(Path("birds.BAK")));
}

TEST_F(MainWindowTest, CreateCannotStartTwice) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  TfMain& w = Start();
  Pick("birds.txt");
  QTest::mouseClick(w.cbAuto, Qt::LeftButton);
  // The delay prompt runs in the middle of the build: a click on Create
  // then starts nothing. Create stays enabled meanwhile, so that it keeps
  // the focus (see ASecondPressDuringCreateNeitherQuitsNorBuildsAgain).
  bool enabledDuringBuild = false;
  onPrompt_ = [&] {
    enabledDuringBuild = w.buCreate->isEnabled();
    QTest::mouseClick(w.buCreate, Qt::LeftButton);
  };
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  EXPECT_TRUE(enabledDuringBuild);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), Call{"prompt", "Delay"}), 1);
  EXPECT_EQ(w.buCreate->text().toStdString(), "Done : " + Path("birds.htm"));
  EXPECT_TRUE(w.buCreate->isEnabled());
}

TEST_F(MainWindowTest, QuitWhileWaitingForTheFolderStopsTheBuild) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  Write("birds.htm", "old page");
  TfMain& w = Start();
  Pick("birds.txt");
  // Another program holds the folder's lock (flock conflicts between two
  // opens, also within one process).
  const fs::path folder = fs::canonical(root_);
  const int holder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  // The build waits with the folder open a second time; events still run,
  // so a timer sees that, and Quit is pressed.
  // The lock held here is one opening, the waiting build the second.
  const auto waitsOnTheFolder = [&] { return test::FolderOpenings(folder) >= 2; };
  bool busy = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!waitsOnTheFolder()) return;
    look.stop();
    busy =
        QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    QTest::mouseClick(w.bucancel, Qt::LeftButton);
  });
  look.start(0);
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  ::close(holder);

  EXPECT_TRUE(busy);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ReadFileBytes(Path("birds.htm")), "old page");
  EXPECT_EQ(FolderNames(),
            (std::vector<std::string>{"birds.htm", "birds.txt", "style", "template"}));
  EXPECT_FALSE(ErrorShown());
}

// Quit while a large style is read stops the reading there: events run
// between its pieces, and the build ends with every file as it was.
TEST_F(MainWindowTest, QuitWhileTheStyleIsReadStopsTheBuild) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  Write("birds.htm", "old page");
  // 128 MB without a line break, taking no room on the disk.
  ASSERT_EQ(::truncate(Path("style").c_str(), off_t{128} << 20), 0);
  TfMain& w = Start();
  Pick("birds.txt");
  // Whether this process has the style open: the build is reading it.
  const std::string style = fs::canonical(Path("style")).string();
  const auto readingTheStyle = [&] {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec))
      if (fs::read_symlink(fd.path(), ec).string() == style) return true;
    return false;
  };
  bool pressed = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!readingTheStyle()) return;
    look.stop();
    pressed = true;
    QTest::mouseClick(w.bucancel, Qt::LeftButton);
  });
  look.start(0);
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  look.stop();

  EXPECT_TRUE(pressed) << "no events ran while the style was read";
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ReadFileBytes(Path("birds.htm")), "old page");
  EXPECT_EQ(FolderNames(),
            (std::vector<std::string>{"birds.htm", "birds.txt", "style", "template"}));
  EXPECT_FALSE(ErrorShown());
}

TEST_F(MainWindowTest, APickDuringCreateDoesNotReachTheBuild) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  const std::string other = "<H1>Other</H1>\r\n------\r\nOne\r\nTwo\r\nThree\r\n";
  Write("other.txt", other);
  TfMain& w = Start();
  Pick("birds.txt");
  QTest::mouseClick(w.cbAuto, Qt::LeftButton);
  // The delay prompt runs in the middle of the build; another file picked
  // then takes the window, not the page under way.
  onPrompt_ = [&] { Pick("other.txt"); };
  QTest::mouseClick(w.buCreate, Qt::LeftButton);

  const std::string page = ReadFileBytes(Path("birds.htm"));
  EXPECT_NE(page.find("<H1>Birds</H1>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<h2>Wrens</h2>"), std::string::npos);
  EXPECT_EQ(page.find("Other"), std::string::npos);
  EXPECT_FALSE(FileExists(Path("other.htm")));
  EXPECT_EQ(w.Settings->ReadString("birdsAuto"), "TRUE");
  EXPECT_EQ(w.Settings->ReadString("otherAuto"), "");

  EXPECT_EQ(w.SourceLines(), SplitLines(other));
  EXPECT_EQ(w.OutputPath, Path("other.htm"));
  EXPECT_EQ(w.buCreate->text().toStdString(), "Create " + Path("other.htm"));
  EXPECT_TRUE(w.buCreate->isEnabled());
  EXPECT_EQ(Tag(w.cbAuto), 0);
}

TEST_F(MainWindowTest, FolderBoundsAndOptionsComeBackAtTheNextStart) {
  WriteSideFiles("talks/");
  Write("talks/birds.txt", kSource);
  WriteSettings("");
  {
    TfMain& w = Start();
    ASSERT_TRUE(w.SetDirectory(Path("talks")));
    Pick("birds.txt");
    QTest::mouseClick(w.cbAuto, Qt::LeftButton);
    colourAnswers_ = {Color(0x00ABCDEF), Color(0x00123456)};
    QTest::mouseClick(w.PbTab, Qt::LeftButton);
    QTest::mouseClick(w.PbSlide, Qt::LeftButton);
    onPrompt_ = [] {};
    QTest::mouseClick(w.buCreate, Qt::LeftButton);
    ASSERT_TRUE(w.buCreate->text().startsWith("Done : "));
    w.move(50, 60);
    Quit();
  }
  const Lines stored = SplitLines(ReadSettingsFile());
  for (const std::string& line :
       {"Directory=" + Path("talks"), std::string("fMainRECT=50|60|510|727"),
        std::string("birdsShowAll=FALSE"), std::string("birdsAuto=TRUE"),
        std::string("birdsTabClr=11259375"), std::string("birdsSlideClr=1193046")})
    EXPECT_NE(std::find(stored.begin(), stored.end(), line), stored.end()) << line;

  ChangeDirectory(root_);
  calls_.clear();
  TfMain& w = Start();
  EXPECT_TRUE(calls_.empty()) << ::testing::PrintToString(calls_);
  EXPECT_EQ(w.Directory(), Path("talks"));
  EXPECT_EQ(CurrentDirectory(), Path("talks"));
  EXPECT_EQ(w.geometry(), QRect(50, 60, 460, 667));
  EXPECT_EQ(FileListEntries(), std::vector<std::string>{"birds.txt"});
  Pick("birds.txt");
  EXPECT_EQ(Tag(w.cbAuto), 1);
  EXPECT_EQ(Tag(w.cbShowAll), 0);
  EXPECT_EQ(w.Colours[1], 0x00ABCDEFu);
  EXPECT_EQ(w.Colours[2], 0x00123456u);
}

// Other programs save the same settings file while the window is open: the
// window's save at quit keeps what they stored, key by key, its own keys
// being the later.
TEST_F(MainWindowTest, QuittingKeepsWhatAnotherProgramStoredMeanwhile) {
  WriteSideFiles();
  WriteSettings("; mine\r\nShadeNo=3\r\n");
  Write("birds.txt", kSource);
  TfMain& w = Start();
  Pick("birds.txt");
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  ASSERT_TRUE(w.buCreate->text().startsWith("Done : "));
  {
    // As glenvor-build --settings stores options.
    TMiniIni other(settingsPath_);
    other.WriteString("talkAuto", "TRUE");
    other.WriteString("birdsShowAll", "TRUE");
    other.Save();
  }
  Quit();
  const Lines stored = SplitLines(ReadSettingsFile());
  for (const std::string line :
       {"; mine", "talkAuto=TRUE", "birdsShowAll=FALSE", "birdsAuto=FALSE"})
    EXPECT_NE(std::find(stored.begin(), stored.end(), line), stored.end()) << line;
  EXPECT_EQ(stored[1], "ShadeNo=3") << ReadSettingsFile();  // the window's own key, in its place
}

TEST_F(MainWindowTest, TwoWindowsOpenAtOnceKeepEachOthersOptions) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  Write("bees.txt", kSource);
  TfMain& first = Start();
  Pick("birds.txt");
  QTest::mouseClick(first.cbShowAll, Qt::LeftButton);
  QTest::mouseClick(first.buCreate, Qt::LeftButton);
  ASSERT_TRUE(first.buCreate->text().startsWith("Done : "));
  std::unique_ptr<TfMain> firstWindow = std::move(window_);

  TfMain& second = Start();
  Pick("bees.txt");
  QTest::mouseClick(second.cbAuto, Qt::LeftButton);
  QTest::mouseClick(second.buCreate, Qt::LeftButton);
  ASSERT_TRUE(second.buCreate->text().startsWith("Done : "));
  Quit();
  window_ = std::move(firstWindow);
  Quit();

  const Lines stored = SplitLines(ReadSettingsFile());
  for (const std::string line : {"birdsShowAll=TRUE", "birdsAuto=FALSE", "beesShowAll=FALSE",
                                 "beesAuto=TRUE", "beesTabClr=14671839"})
    EXPECT_NE(std::find(stored.begin(), stored.end(), line), stored.end()) << line;
}

TEST_F(MainWindowTest, StoredFolderThatCannotBeOpenedIsIgnored) {
  WriteSideFiles();
  WriteSettings("Directory=" + Path("gone") + "\r\n");
  TfMain& w = Start();
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(w.Directory(), root_);
  EXPECT_EQ(CurrentDirectory(), root_);
}

TEST_F(MainWindowTest, VanishedFileClearsThePreview) {
  WriteSideFiles();
  WriteSettings("");
  Write("a.txt", kSource);
  Write("b.txt", kSource);
  TfMain& w = Start();
  Pick("a.txt");
  ASSERT_TRUE(w.buCreate->isEnabled());
  fs::remove(Path("b.txt"));
  Pick("b.txt");
  EXPECT_EQ(w.m->toPlainText(), "");
  EXPECT_TRUE(w.SourceLines().empty());
  EXPECT_FALSE(w.buCreate->isEnabled());
  EXPECT_EQ(w.buCreate->text(), "Create");
  EXPECT_EQ(w.OutputPath, Path("a.htm"));
  EXPECT_EQ(w.BaseName, "a");
  EXPECT_TRUE(calls_.empty());
}

TEST_F(MainWindowTest, UnreadableFileIsNoPick) {
  WriteSideFiles();
  WriteSettings("");
  Write("a.txt", kSource);
  if (geteuid() == 0) {
    // Root reads every plain file; this one fails at the first read.
    fs::create_symlink("/proc/self/mem", Path("locked.txt"));
  } else {
    Write("locked.txt", kSource);
    fs::permissions(Path("locked.txt"), fs::perms::none);
  }
  TfMain& w = Start();
  Pick("a.txt");
  Pick("locked.txt");
  EXPECT_FALSE(w.buCreate->isEnabled());
  EXPECT_EQ(w.OutputPath, Path("a.htm"));
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0], (Call{"error", "Cannot open file " + Path("locked.txt")}));
}

TEST_F(MainWindowTest, OpeningAnotherFolderKeepsThePick) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  Write("other/x.txt", "x");
  Write("other/sub/y.txt", "y");
  TfMain& w = Start();
  Pick("birds.txt");

  // Enter on the subfolder's entry opens it.
  QListWidget* dlb = w.dlb;
  int row = -1;
  for (int i = 0; i < dlb->count(); ++i)
    if (dlb->item(i)->data(Qt::UserRole).toByteArray().toStdString() == Path("other")) row = i;
  ASSERT_GE(row, 0);
  dlb->setFocus();
  dlb->setCurrentRow(row);
  QTest::keyClick(dlb, Qt::Key_Return);

  EXPECT_EQ(w.Directory(), Path("other"));
  EXPECT_EQ(CurrentDirectory(), Path("other"));
  EXPECT_EQ(FileListEntries(), std::vector<std::string>{"x.txt"});
  // The folder list: its ancestors, then the open folder's subfolders.
  std::vector<std::string> folders;
  for (int i = 0; i < dlb->count(); ++i)
    folders.push_back(dlb->item(i)->data(Qt::UserRole).toByteArray().toStdString());
  std::vector<std::string> expected = DirectoryAncestors(Path("other"));
  expected.push_back(Path("other/sub"));
  EXPECT_EQ(folders, expected);
  EXPECT_EQ(dlb->currentRow(), int(expected.size()) - 2);

  EXPECT_EQ(w.OutputPath, Path("birds.htm"));
  EXPECT_EQ(w.buCreate->text().toStdString(), "Create " + Path("birds.htm"));
  EXPECT_TRUE(w.buCreate->isEnabled());
  EXPECT_EQ(w.SourceLines(), SplitLines(kSource));

  // Create now reads the side files from the folder open, which has none.
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  EXPECT_EQ(calls_.back(), (Call{"error", "Cannot open file style"}));
  WriteSideFiles("other/");
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  EXPECT_TRUE(FileExists(Path("birds.htm")));

  // A folder that cannot be opened changes nothing.
  EXPECT_FALSE(w.SetDirectory(Path("missing")));
  EXPECT_EQ(w.Directory(), Path("other"));
  EXPECT_EQ(CurrentDirectory(), Path("other"));
  EXPECT_EQ(FileListEntries(), std::vector<std::string>{"x.txt"});
}

TEST_F(MainWindowTest, DriveChooserListsTheRootFirst) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  ASSERT_GE(w.dcb->count(), 1);
  EXPECT_EQ(w.dcb->itemData(0).toByteArray(), QByteArray("/"));
  // Choosing the root opens it.
  w.dcb->setCurrentIndex(0);
  emit w.dcb->activated(0);
  EXPECT_EQ(w.Directory(), "/");
  EXPECT_EQ(CurrentDirectory(), "/");
}

// A screen reader hears a pick (by Space, Return or an arrow) on the
// picked entry: its description and the file list's tell it; the drive
// list says its drive. (The events a reader gets need a real display and
// its accessibility bus: the display test checks them.)
TEST_F(MainWindowTest, AScreenReaderHearsThePickOnThePickedFile) {
  WriteSideFiles();
  WriteSettings("");
  Write("a.txt", kSource);
  Write("b.txt", kSource);
  TfMain& w = Start();
  const auto description = [&](int row) {
    return QAccessible::queryAccessibleInterface(w.flb)->child(row)->text(QAccessible::Description);
  };

  // Entering the file list: it stands on its first file, not picked yet.
  w.flb->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(w.flb->currentRow(), 0);
  EXPECT_FALSE(w.buCreate->isEnabled());
  EXPECT_EQ(description(0), "");

  // Space picks it and tells so on the entry and on the list.
  QTest::keyClick(w.flb, Qt::Key_Space);
  EXPECT_TRUE(w.buCreate->isEnabled());
  EXPECT_EQ(description(0), "a.txt picked, Create is ready");
  EXPECT_EQ(w.flb->accessibleDescription(), "a.txt picked, Create is ready");

  // Down picks the next: the pick moves to it.
  QTest::keyClick(w.flb, Qt::Key_Down);
  EXPECT_EQ(w.OutputPath, Path("b.htm"));
  EXPECT_EQ(description(0), "");
  EXPECT_EQ(description(1), "b.txt picked, Create is ready");

  // Return picks the entry the list stands on, and picks the picked one
  // again, edits included.
  w.flb->selectionModel()->setCurrentIndex(w.flb->model()->index(0, 0),
                                           QItemSelectionModel::NoUpdate);
  ASSERT_FALSE(w.flb->item(0)->isSelected());
  QTest::keyClick(w.flb, Qt::Key_Return);
  EXPECT_EQ(w.OutputPath, Path("a.htm"));
  EXPECT_EQ(description(0), "a.txt picked, Create is ready");
  Write("a.txt", "<H1>Tea</H1>\r\n------\r\nOne");
  QTest::keyClick(w.flb, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(w.SourceLines(), (Lines{"<H1>Tea</H1>", "------", "One"}));

  // Another folder: nothing picked in the list, nothing told.
  Write("other/x.txt", kSource);
  ASSERT_TRUE(w.SetDirectory(Path("other")));
  EXPECT_EQ(w.flb->accessibleDescription(), "");
  EXPECT_EQ(description(0), "");

  // The drive list's drive is said, not only shown.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(w.dcb)->text(QAccessible::Description),
            "Current: " + w.dcb->currentText());
}

TEST_F(MainWindowTest, ALargeFileIsReadInPiecesAndAnotherPickCancelsIt) {
  WriteSideFiles();
  WriteSettings("");
  // Three times what the preview shows.
  std::string big = "<H1>Many birds</H1>\r\n------\r\n";
  for (int i = 0; big.size() < 3 * kPreviewBytes; ++i)
    big += "Bird " + std::to_string(i) + "\r\nIt sings\r\n* at dawn\r\n\r\n";
  big += "Last bird\r\nThe end\r\n";
  Write("big.txt", big);
  Write("small.txt", kSource);
  TfMain& w = Start();
  w.ReadPiece = 64 * 1024;

  const auto startLoading = [&] {
    Pick("big.txt");
    ASSERT_TRUE(w.Loading());
    // The start shows at once, with a note; Create waits, a busy cursor
    // shows.
    const QStringList shown = w.m->toPlainText().split('\n');
    ASSERT_EQ(shown.size(), int(kPreviewLines) + 1);
    EXPECT_EQ(shown.front(), "<H1>Many birds</H1>");
    EXPECT_EQ(shown.back().toStdString(), PreviewNote(kPreviewLines, 0));
    EXPECT_FALSE(w.buCreate->isEnabled());
    EXPECT_EQ(w.buCreate->text().toStdString(), "Create " + Path("big.htm"));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  };

  startLoading();
  Pick("small.txt");
  EXPECT_FALSE(w.Loading());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(w.SourceLines(), SplitLines(kSource));
  EXPECT_EQ(w.m->toPlainText(),
            "<H1>Birds</H1>\n------\nRobins\nSmall and bold\n* red breast\n\nWrens\nTiny");
  EXPECT_TRUE(w.buCreate->isEnabled());
  // Nothing of the cancelled file comes in later: not in as many turns of
  // the event loop as reading all of it would take.
  RunTimerPasses(int(big.size() / w.ReadPiece) + 2);
  EXPECT_EQ(w.SourceLines(), SplitLines(kSource));

  startLoading();
  QTRY_VERIFY_WITH_TIMEOUT(!w.Loading(), 20000);
  EXPECT_EQ(w.SourceBytes(), big);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(w.buCreate->isEnabled());
  EXPECT_EQ(w.m->toPlainText().split('\n').back().toStdString(),
            PreviewNote(kPreviewLines, SplitLines(big).size()));

  // Create builds from all of the file as it was picked.
  Write("big.txt", kSource);
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  const std::string page = ReadFileBytes(Path("big.htm"));
  EXPECT_NE(page.find("<h2>Last bird</h2>"), std::string::npos);
  EXPECT_EQ(page.find("Robins"), std::string::npos);
}

TEST_F(MainWindowTest, ALongPagePathIsShortenedInItsMiddleAndThePageOpensFromCreate) {
  WriteSideFiles();
  WriteSettings("");
  const std::string folder = std::string(60, 'a') + "/" + std::string(60, 'b') + "/talks";
  WriteSideFiles(folder + "/");
  Write(folder + "/birds.txt", kSource);
  TfMain& w = Start();
  ASSERT_TRUE(w.SetDirectory(Path(folder)));

  // Nothing to open before a page is written.
  w.OpenPage();
  QContextMenuEvent early(QContextMenuEvent::Mouse, {5, 5}, w.buCreate->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w.buCreate, &early);
  EXPECT_FALSE(w.CreateMenu->isVisible());

  Pick("birds.txt");
  const std::string page = Path(folder + "/birds.htm");
  const QFontMetrics metrics(w.buCreate->font());
  const auto checkCaption = [&](const std::string& word) {
    const QString caption = w.buCreate->text();
    EXPECT_TRUE(caption.startsWith(QString::fromStdString(word))) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith("/birds.htm")) << caption.toStdString();
    EXPECT_TRUE(caption.contains("...")) << caption.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(caption), w.buCreate->width() - 12);
    EXPECT_EQ(w.buCreate->toolTip().toStdString(), page);
  };
  checkCaption("Create ");

  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  ASSERT_TRUE(FileExists(page));
  checkCaption("Done : ");
  EXPECT_TRUE(opened_.empty());

  QContextMenuEvent menu(QContextMenuEvent::Mouse, {5, 5}, w.buCreate->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w.buCreate, &menu);
  ASSERT_TRUE(w.CreateMenu->isVisible());
  const QList<QAction*> actions = w.CreateMenu->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), "Open page");
  EXPECT_EQ(actions[1]->text(), "Open folder");
  actions[0]->trigger();
  actions[1]->trigger();
  w.CreateMenu->hide();
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  const std::string pageUrl = "file://" + page;
  EXPECT_EQ(OpenedUrls(),
            (std::vector<std::string>{pageUrl, "file://" + Path(folder) + "/", pageUrl}));

  // Another pick has no page yet.
  Pick("birds.txt");
  opened_.clear();
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(MainWindowTest, EveryControlWorksFromTheKeyboard) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  const auto press = [](QWidget* control, Qt::Key key) {
    control->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(control->hasFocus()) << control->objectName().toStdString();
    QTest::keyClick(control, key);
  };

  press(w.cbShowAll, Qt::Key_Space);
  EXPECT_EQ(Tag(w.cbShowAll), 1);
  press(w.cbAuto, Qt::Key_Space);
  EXPECT_EQ(Tag(w.cbAuto), 1);
  press(w.PbTab, Qt::Key_Space);
  press(w.PbSlide, Qt::Key_Return);
  press(w.PbSlide, Qt::Key_Enter);
  EXPECT_EQ(colourDialogOpenedWith_, (std::vector<Color>{0x00DFDFDF, 0x00BFFFFF, 0x00BFFFFF}));

  // The small buttons: Space, and Enter as on the platform the rules come
  // from (Return, or Enter on the keypad).
  int pressed = 0;
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    ++pressed;
    press(w.SpeedButton1, key);
    EXPECT_EQ(w.BitmapNo, 8 + pressed);
    press(w.SpeedButton2, key);
    EXPECT_EQ(w.ShadeNo, pressed);
    press(w.SpeedButton3, key);
    EXPECT_EQ(desktopGrabs_, pressed);
    press(w.SpeedButton4, key);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(SplitBars(calls_[0].text)[0], ExeStamp());
    calls_.clear();
    press(w.buh, key);
    EXPECT_EQ(calls_, (std::vector<Call>{{"info", kHelp1}, {"info", kHelp2}}));
    calls_.clear();
  }
  press(w.flb, Qt::Key_F1);
  EXPECT_EQ(calls_, (std::vector<Call>{{"info", kHelp1}, {"info", kHelp2}}));

  // A click on a toggle's label toggles it.
  QTest::mouseClick(w.Label1, Qt::LeftButton);
  EXPECT_EQ(Tag(w.cbShowAll), 0);
  QTest::mouseClick(w.Label2, Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(Tag(w.cbAuto), 0);
  EXPECT_TRUE(w.cbAuto->Picture().isNull());

  // Ctrl+Q quits as Quit does: the settings are saved.
  w.move(40, 50);
  press(w.m, Qt::Key_Space);
  QTest::keyClick(w.m, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(w.isVisible());
  window_.reset();
  const Lines stored = SplitLines(ReadSettingsFile());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "fMainRECT=40|50|500|717"), stored.end());
}

TEST_F(MainWindowTest, EnterPressesCreateAndQuitAndCreateKeepsTheFocus) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  TfMain& w = Start();
  Pick("birds.txt");
  const std::string page = Path("birds.htm");
  // Create keeps the focus through the build, so the next key creates
  // again rather than quits.
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    fs::remove(page);
    w.buCreate->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.buCreate, key);
    EXPECT_TRUE(FileExists(page));
    EXPECT_EQ(w.buCreate->text().toStdString(), "Done : " + page);
    EXPECT_EQ(QApplication::focusWidget(), w.buCreate);
  }
  // Also when the delay prompt ran in the middle; not when the user moved
  // the focus meanwhile.
  QTest::mouseClick(w.cbAuto, Qt::LeftButton);
  QTest::keyClick(w.buCreate, Qt::Key_Return);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), Call{"prompt", "Delay"}), 1);
  EXPECT_EQ(QApplication::focusWidget(), w.buCreate);
  onPrompt_ = [&] { w.flb->setFocus(Qt::TabFocusReason); };
  QTest::keyClick(w.buCreate, Qt::Key_Return);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), Call{"prompt", "Delay"}), 2);
  EXPECT_EQ(QApplication::focusWidget(), w.flb);
  // Also when the window is not yet active again as the build ends, as
  // when a window manager hands the activation back late after the prompt.
  QWidget elsewhere;
  onPrompt_ = [&] {
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
  };
  w.buCreate->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.buCreate, Qt::Key_Return);
  EXPECT_NE(QApplication::activeWindow(), &w);
  EXPECT_EQ(w.focusWidget(), w.buCreate);
  elsewhere.hide();
  QApplication::setActiveWindow(&w);
  EXPECT_EQ(QApplication::focusWidget(), w.buCreate);
  onPrompt_ = {};

  // Shift+F10 opens Create's menu, as the Menu key does.
  w.buCreate->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.buCreate, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(w.CreateMenu->isVisible());
  w.CreateMenu->hide();

  // Enter on Quit quits.
  w.bucancel->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.bucancel, Qt::Key_Return);
  EXPECT_FALSE(w.isVisible());
}

// People press again when nothing seems to happen. The second press comes
// while the build runs (the builder lets events run at every line) and goes
// where the focus is: to Create, which lets it go, never to Quit.
TEST_F(MainWindowTest, ASecondPressDuringCreateNeitherQuitsNorBuildsAgain) {
  WriteSideFiles();
  WriteSettings("");
  Write("birds.txt", kSource);
  TfMain& w = Start();
  Pick("birds.txt");
  const std::string page = Path("birds.htm");
  struct Case {
    const char* name;
    Qt::Key first;  // Qt::Key_unknown: a click with the focus elsewhere
    Qt::Key second;
  };
  for (const Case& c : {Case{"Space, Space", Qt::Key_Space, Qt::Key_Space},
                        Case{"Space, Return", Qt::Key_Space, Qt::Key_Return},
                        Case{"Return, Return", Qt::Key_Return, Qt::Key_Return},
                        Case{"Enter, Space", Qt::Key_Enter, Qt::Key_Space},
                        Case{"click, Return", Qt::Key_unknown, Qt::Key_Return},
                        Case{"click, Space", Qt::Key_unknown, Qt::Key_Space}}) {
    SCOPED_TRACE(c.name);
    fs::remove(page);
    fs::remove(Path("birds.BAK"));
    bool building = false;
    QWidget* pressed = nullptr;
    QTimer again;
    again.setSingleShot(true);
    QObject::connect(&again, &QTimer::timeout, [&] {
      building = QApplication::overrideCursor() &&
                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      pressed = w.focusWidget();
      if (pressed) QTest::keyClick(pressed, c.second);
    });
    if (c.first == Qt::Key_unknown) {
      w.flb->setFocus(Qt::TabFocusReason);
      again.start(0);
      QTest::mouseClick(w.buCreate, Qt::LeftButton);
    } else {
      w.buCreate->setFocus(Qt::TabFocusReason);
      again.start(0);
      QTest::keyClick(w.buCreate, c.first);
    }
    EXPECT_TRUE(building);
    EXPECT_EQ(pressed, w.buCreate) << (pressed ? pressed->objectName().toStdString() : "none");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(FileExists(page));
    // Built once: a second build would have kept the first page as the backup.
    EXPECT_FALSE(FileExists(Path("birds.BAK")));
    EXPECT_EQ(w.buCreate->text().toStdString(), "Done : " + page);
    EXPECT_EQ(w.focusWidget(), w.buCreate);
  }
  // Escape and Quit still stop a build.
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [&] { QTest::keyClick(w.buCreate, Qt::Key_Escape); });
  fs::remove(page);
  stop.start(0);
  QTest::keyClick(w.buCreate, Qt::Key_Space);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(FileExists(page));
}

TEST_F(MainWindowTest, TheSmallButtonsShowTheirHintWhenTabBringsTheFocus) {
  WriteSideFiles();
  WriteSettings("");
  // Shown at once, not faded in.
  QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
  TfMain& w = Start();
  // A click gives them no focus, and focus by other means shows no hint.
  w.SpeedButton1->setFocus(Qt::OtherFocusReason);
  EXPECT_FALSE(QToolTip::isVisible());
  QWidget* before = w.PbSlide;
  for (QToolButton* b : {w.SpeedButton1, w.SpeedButton2, w.SpeedButton3, w.SpeedButton4, w.buh}) {
    // Tab goes down where the focus was and comes up where it went; its
    // release hides every tooltip that stood before.
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyPress(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), b);
    QTest::keyRelease(b, Qt::Key_Tab);
    EXPECT_TRUE(QToolTip::isVisible()) << b->text().toStdString();
    EXPECT_EQ(QToolTip::text(), b->toolTip());
    before = b;
  }
  QToolTip::hideText();
}

TEST_F(MainWindowTest, TheFocusIsFramedInBlackAndWhiteTwoPixelsDeep) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  w.buCreate->setEnabled(true);
  const auto rowHas = [](const QImage& image, int y, QColor colour) {
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    return false;
  };
  const auto framedRow = [&](const QImage& look, int y) {
    return rowHas(look, y, Qt::white) && rowHas(look, y, Qt::black);
  };
  const auto framed = [&](QWidget* control) { return framedRow(control->grab().toImage(), 0); };
  // The frame waits for the keys and a mouse press hides it again, so the
  // window looks as it always did to the mouse (the preview has the focus
  // from the start).
  ASSERT_TRUE(w.m->hasFocus());
  QTest::mouseClick(w.Label3, Qt::LeftButton);
  EXPECT_FALSE(framed(w.m));
  QTest::keyClick(w.m, Qt::Key_Shift);
  EXPECT_TRUE(framed(w.m));
  QTest::mouseClick(w.Label3, Qt::LeftButton);
  EXPECT_FALSE(framed(w.m));
  QTest::keyClick(w.m, Qt::Key_Shift);
  for (QWidget* control : std::initializer_list<QWidget*>{
           w.m, w.buCreate, w.bucancel, w.dcb, w.dlb, w.flb, w.cbShowAll, w.cbAuto, w.PbTab,
           w.PbSlide, w.SpeedButton1, w.SpeedButton2, w.SpeedButton3, w.SpeedButton4, w.buh}) {
    const std::string name = control->objectName().toStdString();
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus()) << name;
    const QImage focused = control->grab().toImage();
    (control == w.m ? static_cast<QWidget*>(w.bucancel) : w.m)->setFocus();
    const QImage plain = control->grab().toImage();
    // Both white and black with the focus, in the top two rows, so it shows
    // on a light skin and on a dark one; not so without it.
    EXPECT_TRUE(framedRow(focused, 0) && framedRow(focused, 1)) << name;
    EXPECT_FALSE(framedRow(plain, 0)) << name;
  }
}

// The contrast ratio of two colours, 1 to 21, as accessibility guidelines
// measure it.
double Contrast(QColor a, QColor b) {
  const auto luminance = [](QColor c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(MainWindowTest, TheFocusFrameStandsOutOnEverySkinAndShade) {
  WriteSideFiles();
  WriteSettings("BitmapNo=22\r\nShadeNo=11\r\n");
  TfMain& w = Start();
  QTest::keyClick(w.m, Qt::Key_Shift);  // the keys are in use
  // Skins 1 to 22, each with the next shading: every skin and every shade.
  for (int n = 1; n <= kSkinBitmapCount; ++n) {
    w.SpeedButton1->click();
    w.SpeedButton2->click();
    ASSERT_EQ(w.BitmapNo, n);
    // The toggles show the skin through them: the hardest ground.
    for (QWidget* toggle : {static_cast<QWidget*>(w.cbShowAll), static_cast<QWidget*>(w.cbAuto)}) {
      SCOPED_TRACE("skin " + std::to_string(n) + ", shade " + std::to_string(w.ShadeNo) + ", " +
                   toggle->objectName().toStdString());
      toggle->setFocus(Qt::TabFocusReason);
      const QImage focused = w.grab(toggle->geometry()).toImage();
      w.m->setFocus(Qt::TabFocusReason);
      const QImage plain = w.grab(toggle->geometry()).toImage();
      const int width = plain.width(), height = plain.height();
      // Each of the two rows or columns of each side stands out (3:1 or
      // more against what is there without the frame) over at least two
      // fifths of its length.
      const auto standsOut = [&](QPoint from, QPoint step, int length) {
        int count = 0;
        for (int i = 0; i < length; ++i) {
          const QPoint at = from + i * step;
          count += Contrast(focused.pixelColor(at), plain.pixelColor(at)) >= 3.0;
        }
        return 5 * count >= 2 * length;
      };
      for (int d = 0; d < qt::kFocusFrameDepth; ++d) {
        EXPECT_TRUE(standsOut({0, d}, {1, 0}, width)) << "top row " << d;
        EXPECT_TRUE(standsOut({0, height - 1 - d}, {1, 0}, width)) << "bottom row " << d;
        EXPECT_TRUE(standsOut({d, 0}, {0, 1}, height)) << "left column " << d;
        EXPECT_TRUE(standsOut({width - 1 - d, 0}, {0, 1}, height)) << "right column " << d;
      }
    }
  }
}

TEST_F(MainWindowTest, EscapeInTheDriveListsDropDownClosesOnlyTheDropDown) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  for (int i = 0; i < 3; ++i) {
    w.dcb->setFocus();
    w.dcb->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(w.isVisible());
    // The key that closed the drop-down, seen by the list itself once the
    // drop-down has gone, quits nothing either.
    w.dcb->showPopup();
    w.dcb->hidePopup();
    QTest::keyClick(w.dcb, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    QApplication::processEvents();
  }
  QTest::keyClick(w.dcb, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, AWindowPartlyOffItsScreenIsMovedOntoIt) {
  WriteSideFiles();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* name;
    std::string stored;
    QPoint at;
  } cases[] = {
      {"on the screen", "fMainRECT=20|30|480|697\r\n", {20, 30}},
      {"off the bottom right",
       "fMainRECT=700|500|1160|1167\r\n",
       {screen.right() + 1 - 460, screen.bottom() + 1 - 667}},
      {"off the top left", "fMainRECT=-100|-50|360|617\r\n", {screen.left(), screen.top()}},
      {"on a screen that is gone",
       "fMainRECT=5000|100|5460|767\r\n",
       {screen.right() + 1 - 460, 100}},
  };
  for (const auto& c : cases) {
    WriteSettings(c.stored);
    TfMain& w = Start();
    EXPECT_EQ(w.geometry(), QRect(c.at, QSize(460, 667))) << c.name;
    window_.reset();
  }
}

TEST_F(MainWindowTest, EscapeQuits) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  w.m->setFocus();
  QTest::keyClick(w.m, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, EdgesShowTheirCursorAndADragEndsAtTheFixedSize) {
  WriteSideFiles();
  WriteSettings("");
  TfMain& w = Start();
  const struct {
    QPoint at;
    Qt::CursorShape shape;
  } hover[] = {{{3, 300}, Qt::SizeHorCursor},   {{200, 2}, Qt::SizeAllCursor},
               {{200, 662}, Qt::SizeVerCursor}, {{456, 663}, Qt::SizeFDiagCursor},
               {{456, 3}, Qt::SizeBDiagCursor}, {{20, 20}, Qt::ArrowCursor}};
  for (const auto& h : hover) {
    SendMouse(QEvent::MouseMove, h.at, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w.cursor().shape(), h.shape) << h.at.x() << "," << h.at.y();
  }

  // No window manager here: the window follows the mouse itself, and the
  // size is set back after every change.
  const struct {
    QPoint press, to;
    QPoint topLeftAfter;
  } drags[] = {
      {{455, 300}, {520, 330}, {10, 122}},  // right edge
      {{200, 663}, {210, 700}, {10, 122}},  // bottom edge
      {{3, 300}, {-37, 300}, {-30, 122}},   // left edge: the left side moves
      {{200, 3}, {230, 43}, {0, 162}},      // top strip: a move
  };
  for (const auto& d : drags) {
    SendMouse(QEvent::MouseMove, d.press, Qt::NoButton, Qt::NoButton);
    SendMouse(QEvent::MouseButtonPress, d.press, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, d.press + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, d.to, Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, d.to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.size(), QSize(460, 667)) << d.press.x() << "," << d.press.y();
    EXPECT_EQ(w.pos(), d.topLeftAfter) << d.press.x() << "," << d.press.y();
  }

  // A right press over an edge starts nothing.
  const QRect before = w.geometry();
  SendMouse(QEvent::MouseMove, {3, 300}, Qt::NoButton, Qt::NoButton);
  SendMouse(QEvent::MouseButtonPress, {3, 300}, Qt::RightButton, Qt::RightButton);
  SendMouse(QEvent::MouseMove, {60, 300}, Qt::NoButton, Qt::RightButton);
  SendMouse(QEvent::MouseButtonRelease, {60, 300}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(w.geometry(), before);
}

// ---------------------------------------------------------------- skin

// The core colour of a kept picture's pixel.
Color SkinAt(const TfMain& w, int x, int y) {
  const QColor c = w.SkinPicture->pixelColor(x, y);
  return Color(c.blue()) << 16 | Color(c.green()) << 8 | Color(c.red());
}

Color TileAt(int bitmapNo, int x, int y) {
  QImage tile = qt::LoadSkinBitmap(bitmapNo);
  EXPECT_FALSE(tile.isNull()) << bitmapNo;
  const QColor c = tile.pixelColor(x % tile.width(), y % tile.height());
  return Color(c.blue()) << 16 | Color(c.green()) << 8 | Color(c.red());
}

// (240, 20) lies clear of every control's frame and of the edge shading.
constexpr int kClearX = 240, kClearY = 20;

TEST_F(MainWindowTest, SkinFirstRunComposesBitmapEightWithProfileZero) {
  WriteSideFiles();
  {
    TfMain unshown(Services());
    EXPECT_FALSE(unshown.SkinPicture) << "no picture before the first composition";
  }
  TfMain& w = Start();
  EXPECT_EQ(w.BitmapNo, 8);
  EXPECT_EQ(w.ShadeNo, 0);
  ASSERT_TRUE(w.SkinPicture);
  EXPECT_EQ(w.SkinPicture->size(), QSize(460, 667));

  EXPECT_EQ(SkinAt(w, kClearX, kClearY), TileAt(8, kClearX, kClearY));
  // The corner lies on ring 0's column and row: 50 % twice.
  EXPECT_EQ(SkinAt(w, 0, 0), TintPixel(TintPixel(TileAt(8, 0, 0), 50), 50));
  // Ring 1 of Create's dark left side.
  EXPECT_EQ(SkinAt(w, 29, 575), TintPixel(TileAt(8, 29, 575), 75));
  // Hidden pictures get no frame: inside imgNO's would-be ring 5.
  EXPECT_EQ(SkinAt(w, 311, 410), TileAt(8, 311, 410));

  // A repaint draws the kept picture.
  EXPECT_EQ(PixelOf(&w, {kClearX, kClearY}), w.SkinPicture->pixelColor(kClearX, kClearY));
  EXPECT_EQ(PixelOf(&w, {0, 0}), w.SkinPicture->pixelColor(0, 0));
}

TEST_F(MainWindowTest, SkinButtonsCycleAndTheNumbersAreStored) {
  WriteSideFiles();
  WriteSettings("BitmapNo=22\r\nShadeNo=11\r\n");
  TfMain& w = Start();
  EXPECT_EQ(SkinAt(w, kClearX, kClearY), TileAt(22, kClearX, kClearY));

  QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(w.BitmapNo, 1);
  EXPECT_EQ(SkinAt(w, kClearX, kClearY), TileAt(1, kClearX, kClearY));
  EXPECT_EQ(PixelOf(&w, {kClearX, kClearY}), w.SkinPicture->pixelColor(kClearX, kClearY));

  QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(w.ShadeNo, 0);
  EXPECT_EQ(SkinAt(w, 0, 0), TintPixel(TintPixel(TileAt(1, 0, 0), 50), 50));
  QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(w.ShadeNo, 1);
  EXPECT_EQ(SkinAt(w, 0, 0), TintPixel(TintPixel(TileAt(1, 0, 0), 99), 99));

  Quit();
  const Lines stored = SplitLines(ReadSettingsFile());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "BitmapNo=1"), stored.end());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "ShadeNo=1"), stored.end());
}

TEST_F(MainWindowTest, SkinStoredNumbersOutOfRange) {
  WriteSideFiles();
  struct Case {
    const char* stored;
    int bitmapNo, shadeNo;
    bool tiled;
  };
  const Case cases[] = {
      {"BitmapNo=0\r\nShadeNo=-1\r\n", 8, 0, true},
      {"BitmapNo=-5\r\nShadeNo=abc\r\n", 8, 0, true},
      // No picture BG023: only the shaded edges and the bevels.
      {"BitmapNo=23\r\nShadeNo=3\r\n", 23, 3, false},
      // No profile past 11: the first one in its place.
      {"BitmapNo=2\r\nShadeNo=15\r\n", 2, 0, true},
      {"BitmapNo=2\r\nShadeNo=2147483647\r\n", 2, 0, true},
  };
  for (const Case& c : cases) {
    WriteSettings(c.stored);
    TfMain& w = Start();
    EXPECT_EQ(w.BitmapNo, c.bitmapNo) << c.stored;
    EXPECT_EQ(w.ShadeNo, c.shadeNo) << c.stored;
    ASSERT_TRUE(w.SkinPicture);
    const Color ground = c.tiled ? TileAt(c.bitmapNo, 0, 0) : 0x00FFFFFF;
    const int first = static_cast<unsigned char>(ShadeProfiles[std::size_t(c.shadeNo)][0]);
    EXPECT_EQ(SkinAt(w, 0, 0), TintPixel(TintPixel(ground, first), first)) << c.stored;
    if (!c.tiled) {
      EXPECT_EQ(SkinAt(w, kClearX, kClearY), 0x00FFFFFFu) << c.stored;
    }
    window_.reset();
  }
}

TEST_F(MainWindowTest, SkinDesktopButtonUsesProfileZeroUntilTheNextRefresh) {
  WriteSideFiles();
  WriteSettings("BitmapNo=4\r\nShadeNo=5\r\n");
  TfMain& w = Start();
  QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
  EXPECT_EQ(desktopGrabs_, 1);
  EXPECT_EQ(w.BitmapNo, 4);
  EXPECT_EQ(w.ShadeNo, 5);
  const Color desktop = qt::FromQColor(kDesktop);
  EXPECT_EQ(SkinAt(w, kClearX, kClearY), desktop);
  EXPECT_EQ(SkinAt(w, 0, 0), TintPixel(TintPixel(desktop, 50), 50));
  EXPECT_EQ(PixelOf(&w, {kClearX, kClearY}), kDesktop);

  QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(w.ShadeNo, 6);
  EXPECT_EQ(SkinAt(w, kClearX, kClearY), TileAt(4, kClearX, kClearY));
  Quit();
  const Lines stored = SplitLines(ReadSettingsFile());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "BitmapNo=4"), stored.end());
}

// Where the window system tells neither the window's place nor the
// desktop's picture (Wayland): the stored place is stored again, and "D"
// says so in a note and leaves the skin as it was.
TEST_F(MainWindowTest, WithoutPlacesTheStoredOneIsKeptAndDLeavesTheSkin) {
  tellsPlaces_ = false;
  WriteSideFiles();
  WriteSettings("BitmapNo=4\r\nfMainRECT=40|30|500|697\r\n");
  TfMain& w = Start();
  const QImage before = *w.SkinPicture;
  QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
  EXPECT_EQ(desktopGrabs_, 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].kind, "note");
  EXPECT_EQ(*w.SkinPicture, before);
  // What Qt reports where the platform cannot tell.
  w.move(0, 0);
  Quit();
  const Lines stored = SplitLines(ReadSettingsFile());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "fMainRECT=40|30|500|697"), stored.end());
}

TEST_F(MainWindowTest, ALongFileNameShowsWholeInItsTooltipAndNeverHidesTheWord) {
  WriteSideFiles();
  WriteSettings("");
  const std::string name = std::string(196, 'n') + ".txt";
  Write(name, kSource);
  TfMain& w = Start();
  ASSERT_EQ(w.flb->count(), 1);
  EXPECT_EQ(w.flb->item(0)->toolTip().toStdString(), name);
  Pick(name);
  const QFontMetrics metrics(w.buCreate->font());
  const auto wordShows = [&](const char* word) {
    const QString caption = w.buCreate->text();
    EXPECT_TRUE(caption.startsWith(word)) << caption.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(caption), w.buCreate->width() - 12)
        << caption.toStdString();
  };
  wordShows("Create ");
  QTest::mouseClick(w.buCreate, Qt::LeftButton);
  ASSERT_TRUE(FileExists(Path(std::string(196, 'n') + ".htm")));
  wordShows("Done : ");
}

}  // namespace
}  // namespace glenvor
