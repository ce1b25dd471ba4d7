#include "builder/Commit.h"

#include "builder/Backup.h"
#include "util/Paths.h"

namespace glenvor {

bool CommitPage(AtomicFile& page, const std::string& path) {
  const FolderLock lock(FolderOf(path));
  OldPage old(path);
  page.Commit();
  return old.Keep();
}

void RefuseOwnSource(const std::optional<FileId>& source, const std::string& path) {
  if (!source) return;
  if (const auto page = IdOf(path); page && *page == *source)
    throw FileError::CannotCreate(path, "it is the source file");
  const std::string backup = BackupPath(path);
  if (const auto old = IdOf(backup); old && *old == *source)
    throw FileError::CannotCreate(path, "its backup " + backup + " is the source file");
}

}  // namespace glenvor
