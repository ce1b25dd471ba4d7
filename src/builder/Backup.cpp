#include "builder/Backup.h"

#include <unistd.h>

#include <cstdio>

#include "util/Files.h"
#include "util/Paths.h"

namespace glenvor {

std::string BackupPath(const std::string& path) { return ChangeFileExt(path, ".BAK"); }

OldPage::OldPage(const std::string& path) : path_(path), backup_(BackupPath(path)) {
  if (!FileExists(path)) return;
  // The file a link stands for, not the link.
  aside_ = LinkTemporary(path, FolderOf(path), ExtractFileName(path), registration_);
  if (!aside_.empty())
    state_ = State::Linked;
  else
    state_ = ::rename(path.c_str(), backup_.c_str()) == 0 ? State::Moved : State::Failed;
}

OldPage::~OldPage() {
  if (kept_) return;
  if (state_ == State::Linked) ::unlink(aside_.c_str());
  if (state_ == State::Moved) ::rename(backup_.c_str(), path_.c_str());
}

bool OldPage::Keep() {
  kept_ = true;
  if (state_ != State::Linked) return state_ != State::Failed;
  const bool renamed = ::rename(aside_.c_str(), backup_.c_str()) == 0;
  // Gone after the rename, unless the backup already was another name of
  // the old page: the rename then leaves both names.
  ::unlink(aside_.c_str());
  registration_.Release();
  return renamed;
}

}  // namespace glenvor
