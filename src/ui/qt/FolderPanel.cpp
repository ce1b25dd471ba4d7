/*
 * Keeps three controls in step with one open folder. A chosen drive or directory entry goes
 * through SetDirectory, which first changes the process's directory, then refills both lists and
 * sets the drive chooser to match. Entries carry their file name or path as raw bytes beside the
 * text shown, and paths are built from those bytes. A changed selection in the file list emits
 * picked, as does a second pick of the same file; refills run with the list's signals blocked.
 */
#include "ui/qt/FolderPanel.h"

#include <QAccessible>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "ui/StartFile.h"
#include "ui/qt/Controls.h"
#include "util/Files.h"
#include "util/Folders.h"
#include "util/Paths.h"

namespace glenvor::qt {

namespace {

constexpr int kItemHeight = 17;
constexpr int kFolderIndent = 10;  // pixels per level in the directory list
// The role after Qt::UserRole, which already holds the entry's bytes.
constexpr int kLevelRole = Qt::UserRole + 1;

// Draws a directory-list entry indented by its depth.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The option is const, so a copy is shifted: level 2 moves the left edge by 20 pixels while
    // the right edge stays.
    QStyleOptionViewItem indented = option;
    indented.rect.adjust(index.data(kLevelRole).toInt() * kFolderIndent, 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }
};

// A file name on Linux is a run of bytes that need not be valid UTF-8. Kept as a QByteArray it
// comes back unchanged, which text converted for display might not.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }
std::string Bytes(const QVariant& v) { return v.toByteArray().toStdString(); }

QListWidgetItem* AddItem(QListWidget* list, const QString& text, const std::string& data,
                         const QIcon& icon = {}) {
  // Giving the list as parent appends the item and makes the list its owner, so clear() deletes
  // it.
  auto* item = new QListWidgetItem(icon, text, list);
  item->setData(Qt::UserRole, Bytes(data));
  item->setSizeHint(QSize(0, kItemHeight));
  return item;
}

}  // namespace

FolderPanel::FolderPanel(QComboBox* dcb, QListWidget* dlb, QListWidget* flb)
    : dcb_(dcb), dlb_(dlb), flb_(flb) {
  // Qt sends activated for a user's choice and not for an index set by code, so filling the
  // chooser opens no folder.
  connect(dcb_, &QComboBox::activated, this, &FolderPanel::ChooseDrive);

  dlb_->setUniformItemSizes(true);
  dlb_->setItemDelegate(new IndentDelegate(dlb_));
  connect(dlb_, &QListWidget::itemActivated, this, &FolderPanel::OpenDirectoryItem);

  flb_->setUniformItemSizes(true);
  flb_->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(flb_, &QListWidget::itemSelectionChanged, this, &FolderPanel::picked);
  // A click on the file already picked picks it again; a click on another
  // file is picked by the selection.
  flb_->viewport()->installEventFilter(this);
  // The lists' focus (ReportCurrentEntry), and Return on a file, which
  // picks it as Return on a folder opens it.
  flb_->installEventFilter(this);
  dlb_->installEventFilter(this);
  // The click arrives after the press has already selected the entry, so the selection can't tell
  // a first pick from a second one here. The press left its finding in reclicked_, which is used
  // up by this click.
  connect(flb_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (item && item == reclicked_) emit picked();
    reclicked_ = nullptr;
  });

  // directory_ has to be set before the three fills, as they all read it.
  directory_ = CurrentDirectory();
  FillDriveList();
  FillDirectoryList();
  FillFileList();
}

void FolderPanel::FillDriveList() {
  std::vector<std::string> roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    if (!QFileInfo(volume.rootPath()).isDir()) continue;  // bind-mounted files
    roots.push_back(QFile::encodeName(volume.rootPath()).toStdString());
  }
  // Sorting brings equal roots together, which unique needs: a place mounted twice is listed once.
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  // The root folder comes first and is added when no volume reports it. The list thus has at least
  // one entry, and SyncDrive finds a match for whatever folder is open.
  auto root = std::find(roots.begin(), roots.end(), "/");
  if (root != roots.end())
    std::rotate(roots.begin(), root, root + 1);
  else
    roots.insert(roots.begin(), "/");

  dcb_->clear();
  for (const std::string& r : roots) dcb_->addItem(ShowBytes(r), Bytes(r));
  SyncDrive();
}

// Picks the longest root that contains the open folder. With the roots "/" and "/home", the folder
// "/home/ann" matches both and "/home" wins. "/homework" matches "/" alone, because the character
// after the root must be a slash.
void FolderPanel::SyncDrive() {
  int best = -1;
  std::size_t bestLength = 0;
  for (int i = 0; i < dcb_->count(); ++i) {
    const std::string r = Bytes(dcb_->itemData(i));
    const bool contains = r == "/" || directory_ == r ||
                          (directory_.size() > r.size() &&
                           directory_.compare(0, r.size(), r) == 0 && directory_[r.size()] == '/');
    if (contains && (best < 0 || r.size() > bestLength)) {
      best = i;
      bestLength = r.size();
    }
  }
  const QSignalBlocker quiet(dcb_);
  dcb_->setCurrentIndex(best);
  // The combo box's name is its entry, which screen readers pass over for
  // its label: the entry is said as the description.
  dcb_->setAccessibleDescription(best < 0 ? QString() : "Current: " + dcb_->currentText());
}

void FolderPanel::FillDirectoryList() {
  const QSignalBlocker quiet(dlb_);
  dlb_->clear();
  const QIcon open = dlb_->style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = dlb_->style()->standardIcon(QStyle::SP_DirClosedIcon);
  const std::vector<std::string> chain = DirectoryAncestors(directory_);
  // Levels count up along the chain, and the subfolders take the next one. For "/usr/share" the
  // entries "/", "usr" and "share" get 0, 1 and 2, and the subfolders 3.
  int level = 0;
  for (const std::string& folder : chain) {
    const std::string name = folder == "/" ? folder : ExtractFileName(folder);
    AddItem(dlb_, ShowBytes(name), folder, open)->setData(kLevelRole, level);
    ++level;
  }
  // The last row is the open folder only until the subfolders are added, so it is made current
  // before them.
  dlb_->setCurrentRow(dlb_->count() - 1);
  for (const std::string& sub : ListSubfolders(directory_))
    AddItem(dlb_, ShowBytes(sub), JoinPath(directory_, sub), closed)->setData(kLevelRole, level);
}

void FolderPanel::FillFileList() {
  // Refilling the list is no pick: the picked file stays as it is.
  const QSignalBlocker quiet(flb_);
  flb_->clear();
  flb_->setAccessibleDescription(QString());
  // PickedPath joins file names to this folder, the one the entries were listed from.
  fileListFolder_ = directory_;
  // The list cuts a long name at its edge; the tooltip shows it whole.
  for (const std::string& name : ListTextFiles(directory_))
    AddItem(flb_, ShowBytes(name), name)->setToolTip(ShowBytes(name));
}

bool FolderPanel::SetDirectory(const std::string& path) {
  // A failed change returns before any member or control is touched. On success directory_ takes
  // the path ChangeDirectory hands back, not the one asked for, and must have it before the lists
  // are refilled.
  const std::optional<std::string> opened = ChangeDirectory(path);
  if (!opened) return false;
  directory_ = *opened;
  FillDirectoryList();
  FillFileList();
  SyncDrive();
  return true;
}

void FolderPanel::OpenDirectoryItem() {
  // Bytes makes a copy of the path, which matters because SetDirectory clears this list and
  // deletes the item it came from.
  if (QListWidgetItem* item = dlb_->currentItem()) SetDirectory(Bytes(item->data(Qt::UserRole)));
}

void FolderPanel::ChooseDrive(int index) {
  // The combo box already shows the new choice by now. If that drive cannot be opened, SyncDrive
  // puts the entry of the folder still open back.
  if (index < 0 || !SetDirectory(Bytes(dcb_->itemData(index)))) SyncDrive();
}

void FolderPanel::OpenFile(const std::string& path) {
  CheckStartFile(path);
  // A copy, since SetDirectory overwrites directory_; it is the way back when the file turns out
  // not to be in the list.
  const std::string before = directory_;
  if (!SetDirectory(FolderOf(path)))
    throw FileError::CannotOpen(path, "its folder cannot be opened");
  if (!SelectFile(ExtractFileName(path))) {
    SetDirectory(before);
    throw FileError::CannotOpen(path, "only visible files ending in .txt can be picked");
  }
}

bool FolderPanel::SelectFile(const std::string& fileName) {
  for (int i = 0; i < flb_->count(); ++i) {
    if (Bytes(flb_->item(i)->data(Qt::UserRole)) == fileName) {
      // Making the row current also selects it, and the change of selection emits picked. Callers
      // need not report the pick themselves.
      flb_->setCurrentRow(i);
      return true;
    }
  }
  return false;
}

std::string FolderPanel::PickedPath() const {
  const QList<QListWidgetItem*> selected = flb_->selectedItems();
  if (selected.isEmpty()) return {};
  return JoinPath(fileListFolder_, Bytes(selected.front()->data(Qt::UserRole)));
}

void FolderPanel::TellPick(const QString& state) {
  const QList<QListWidgetItem*> selected = flb_->selectedItems();
  // With no state or no selection there is no picked entry, so the loop below wipes any
  // description left from an earlier pick.
  QListWidgetItem* picked = state.isEmpty() || selected.isEmpty() ? nullptr : selected.front();
  const QString told = picked ? picked->text() + " picked, " + state : QString();
  for (int i = 0; i < flb_->count(); ++i) {
    QListWidgetItem* item = flb_->item(i);
    const QString now = item == picked ? told : QString();
    // The picked entry tells it every time: a file picked again (Return or
    // a click on it) is read again.
    if (item != picked && item->data(Qt::AccessibleDescriptionRole).toString() == now) continue;
    // The description is stored before the event goes out, as a screen reader may ask for it on
    // hearing of the change. The event's child number is the entry's row.
    item->setData(Qt::AccessibleDescriptionRole, now);
    QAccessibleEvent changed(flb_, QAccessible::DescriptionChanged);
    changed.setChild(i);
    QAccessible::updateAccessibility(&changed);
  }
  if (flb_->accessibleDescription() != told) flb_->setAccessibleDescription(told);
}

void FolderPanel::ReportCurrentEntry(QListWidget* list) {
  // After the list's own report, which follows its focus-in.
  QTimer::singleShot(0, list, [list] {
    // Focus may have moved on, or the list been emptied, by the time the timer fires. With the
    // list as the timer's context, the call is dropped if the list is destroyed first.
    if (!list->hasFocus() || list->currentRow() < 0) return;
    QAccessibleEvent focus(list, QAccessible::Focus);
    focus.setChild(list->currentRow());
    QAccessible::updateAccessibility(&focus);
  });
}

bool FolderPanel::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == flb_ || watched == dlb_) && e->type() == QEvent::FocusIn)
    ReportCurrentEntry(static_cast<QListWidget*>(watched));
  if (watched == flb_ && e->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent*>(e))) {
    QListWidgetItem* item = flb_->currentItem();
    // A held key repeats, and without this check it would pick the file again and again. The
    // repeats are still swallowed below.
    if (item && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
      if (item->isSelected())
        emit picked();  // again: it may have been edited since
      else
        item->setSelected(true);
    }
    return true;
  }
  if (watched == flb_->viewport() && e->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(e);
    QListWidgetItem* item = flb_->itemAt(press->position().toPoint());
    // The filter runs before the list handles the press, so isSelected still tells the state
    // before it. The press is then passed on, and the list selects as usual.
    reclicked_ = item && item->isSelected() ? item : nullptr;
  }
  return QObject::eventFilter(watched, e);
}

}  // namespace glenvor::qt
