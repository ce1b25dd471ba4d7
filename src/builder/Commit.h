#pragma once
// The finished page put in place of the old one, and the check that a page
// never replaces its own source.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "builder/Request.h"
#include "util/AtomicFile.h"
#include "util/Files.h"

namespace glenvor {

// How a build waits for the folder's lock.
struct FolderWait {
  std::chrono::milliseconds Limit = kFolderWait;
  // Called every few milliseconds while waiting, and at once after a
  // signal: it may throw to give up (nothing has changed then).
  std::function<void()> Tick;
  // Told once, after a second of waiting, what the build waits for.
  std::function<void(const std::string& message)> Waiting;
};

// Puts the finished page in place of `path` and keeps the old one as the
// backup. Builds into one folder take turns here, so a build that ran
// alongside another keeps the other's page as its backup. Throws FileError
// "Cannot create file <path> (...)" when another program holds the folder
// for longer than the wait's limit, and as AtomicFile::Commit does; the
// files are then as they were. Returns "" or the note on a backup that
// could not be made.
std::string CommitPage(AtomicFile& page, const std::string& path, const FolderWait& wait);

// A page that would replace its own source, or whose backup would, is not
// built: the text would be lost. Any name of the file counts.
// Throws FileError "Cannot create file <path> (...)".
void RefuseOwnSource(const std::optional<FileId>& source, const std::string& path);

}  // namespace glenvor
