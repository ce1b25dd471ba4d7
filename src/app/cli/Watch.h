#pragma once
// --watch: which jobs a change of a file concerns, when the changes have
// settled enough to build, and the kernel's inotify under it. Folders are
// watched rather than files, so a file replaced by a rename (as many
// editors save) or missing for a while is still seen when it comes back.

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glenvor::cli {

using WatchClock = std::chrono::steady_clock;

// The files watched and the jobs (by index) each one concerns.
class WatchList {
 public:
  // `path` concerns the jobs `jobs`; adding a path again adds its jobs.
  void Add(const std::string& path, const std::vector<int>& jobs);
  // The folders to watch, as given to the kernel ("." for the current one).
  std::vector<std::string> Folders() const;
  // The jobs that a change of `name` in `folder` concerns (none for a file
  // not watched).
  std::set<int> Match(const std::string& folder, const std::string& name) const;
  // Every job of every file.
  std::set<int> All() const;

 private:
  std::map<std::string, std::map<std::string, std::set<int>>> folders_;
};

// Changes gathered until none came for `quiet`; a stream of changes that
// never settles is built after `longest` all the same.
class Debounce {
 public:
  Debounce(std::chrono::milliseconds quiet, std::chrono::milliseconds longest)
      : quiet_(quiet), longest_(longest) {}
  void Add(WatchClock::time_point now, const std::set<int>& jobs);
  // How long to wait for more changes: nothing when none are pending
  // (wait for the next change however long), zero when due.
  std::optional<std::chrono::milliseconds> Wait(WatchClock::time_point now) const;
  bool Due(WatchClock::time_point now) const;
  // The jobs pending, now cleared.
  std::set<int> Take();

 private:
  std::chrono::milliseconds quiet_, longest_;
  std::set<int> pending_;
  WatchClock::time_point first_, last_;
};

// The kernel's watches on the folders of a WatchList.
class FolderWatcher {
 public:
  // Throws FileError when inotify cannot be had or a folder not watched
  // (the message names the folder and the errno rides along).
  explicit FolderWatcher(const WatchList& list);
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Waits for a change, the interrupt, or `timeout` (nothing: no limit),
  // without using the processor meanwhile. Returns the jobs that changes
  // concern (empty when the time ran out or an interrupt came); `lost`
  // gets the folders that stopped being watchable (removed or moved).
  std::set<int> Wait(std::optional<std::chrono::milliseconds> timeout,
                     std::vector<std::string>& lost);

 private:
  const WatchList& list_;
  int fd_ = -1;
  std::map<int, std::vector<std::string>> folders_;  // watch -> folder names
};

}  // namespace glenvor::cli
