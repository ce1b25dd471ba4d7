#include "builder/Commit.h"

#include "builder/Backup.h"
#include "builder/Warnings.h"
#include "util/Paths.h"

namespace glenvor {

std::string CommitPage(AtomicFile& page, const std::string& path, const FolderWait& wait) {
  const std::string folder = FolderOf(path);
  bool told = false;
  const std::string seconds = SecondsInWords(wait.Limit);
  const FolderLock lock(folder, wait.Limit, [&](std::chrono::milliseconds waited) {
    if (wait.Tick) wait.Tick();
    if (!told && waited >= std::chrono::seconds(1)) {
      told = true;
      if (wait.Waiting)
        wait.Waiting("Waiting for another program writing in " +
                     (folder.empty() ? std::string("the current folder") : NameInMessage(folder)) +
                     " (at most " + seconds + ")");
    }
  });
  if (!lock.Held()) throw FileError::CannotCreate(path, FolderBusyFor(wait.Limit));
  const std::string recovered = RecoverLeftovers(path);
  OldPage old(path);
  // Between the new page's rename and the backup's, the old page's only
  // name may be the one set aside: no signal may end the program there, and
  // no handler may remove that name (a kill -9 leaves it to the next build).
  bool kept = false;
  {
    const SignalHold hold;
    old.Unregister();
    try {
      page.Commit();
    } catch (...) {
      old.PutBack();
      throw;
    }
    kept = old.Keep();
  }
  std::string note = kept ? std::string() : BackupTroubleMessage(path, old.KeptAs());
  if (!recovered.empty()) note = recovered + (note.empty() ? "" : "|" + note);
  return note;
}

void RefuseOwnSource(const std::optional<FileId>& source, const std::string& path) {
  if (!source) return;
  if (const auto page = IdOf(path); page && *page == *source)
    throw FileError::CannotCreate(path, "it is the source file");
  const std::string backup = BackupPath(path);
  if (const auto old = IdOf(backup); old && *old == *source)
    throw FileError::CannotCreate(path,
                                  "its backup " + NameInMessage(backup) + " is the source file");
}

}  // namespace glenvor
