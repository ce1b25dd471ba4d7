#pragma once
// The finished page put in place of the old one, and the check that a page
// never replaces its own source.

#include <optional>
#include <string>

#include "util/AtomicFile.h"
#include "util/Files.h"

namespace glenvor {

// Puts the finished page in place and keeps the old one as the backup;
// false when the backup could not be made. Builds into one folder take
// turns here, so a build that ran alongside another keeps the other's page
// as its backup.
bool CommitPage(AtomicFile& page, const std::string& path);

// A page that would replace its own source, or whose backup would, is not
// built: the text would be lost. Any name of the file counts.
// Throws FileError "Cannot create file <path> (...)".
void RefuseOwnSource(const std::optional<FileId>& source, const std::string& path);

}  // namespace glenvor
