#pragma once
// The folder side of the main window: the drive chooser, the directory list
// and the file list, the folder open in them (always the process's current
// one) and the pick in the file list. The window makes and places the three
// controls as its own children, so its skin frames each of them; the panel
// fills them and answers their events.

#include <QObject>
#include <QString>
#include <string>

class QComboBox;
class QEvent;
class QListWidget;
class QListWidgetItem;

namespace glenvor::qt {

class FolderPanel : public QObject {
  Q_OBJECT

 public:
  // Opens the current directory in the three controls.
  FolderPanel(QComboBox* dcb, QListWidget* dlb, QListWidget* flb);

  const std::string& Directory() const { return directory_; }
  // Makes `path` the current directory and shows it; false, with nothing
  // changed, when it cannot be opened.
  bool SetDirectory(const std::string& path);
  // Selects `fileName` in the file list; false when the list does not hold
  // it.
  bool SelectFile(const std::string& fileName);
  // Opens the folder of `path` (a full path) and selects the file there,
  // as a click would. Throws FileError, with nothing changed, when the file
  // cannot be picked (StartFile.h's checks, its folder, the list's filter).
  void OpenFile(const std::string& path);
  // The file list's selected entry as a full path; empty when none is.
  std::string PickedPath() const;
  // Tells assistive technology the pick and `state` ("Create is ready"):
  // the picked entry's description and the file list's say "<name>
  // picked, <state>", and a screen reader reads out the change on the
  // focused entry, also a change to the same words (a pick again). Empty
  // `state`, or no pick: nothing is told.
  void TellPick(const QString& state);

 signals:
  // The file list's selection changed, or its picked file was clicked
  // again (it may have been edited since); refilling the list is no pick.
  void picked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillDriveList();
  void SyncDrive();
  void FillDirectoryList();
  void FillFileList();
  void OpenDirectoryItem();
  void ChooseDrive(int index);
  // Reports `list`'s current entry as the focus, once the list has it: Qt
  // reports the list itself, after the entry, so a screen reader said
  // neither the file nor the folder the list stands on.
  void ReportCurrentEntry(QListWidget* list);

  QComboBox* dcb_;    // mounted file systems, drives dlb
  QListWidget* dlb_;  // the open folder, its ancestors and subfolders
  QListWidget* flb_;  // the open folder's *.txt files
  std::string directory_;
  std::string fileListFolder_;
  // The file-list entry pressed while already picked, if any.
  QListWidgetItem* reclicked_ = nullptr;
};

}  // namespace glenvor::qt
