#pragma once
// --watch: which jobs a change of a file concerns, when the changes have
// settled enough to build, and the kernel's inotify under it. Folders are
// watched rather than files, so a file replaced by a rename (as many
// editors save) or missing for a while is still seen when it comes back.
// A folder that is removed (a checkout, an archive unpacked, a sync tool)
// is waited for from the nearest folder that exists, and watched again
// when it is made again.

#include <chrono>
#include <cstdint>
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
  // Every job of the files in `folder`.
  std::set<int> InFolder(const std::string& folder) const;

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

// The kernel's watches on the folders of a WatchList, and on the folder
// above each one: a folder removed while some program (this one, a shell)
// still works in it tells nothing itself, its parent does.
class FolderWatcher {
 public:
  // Throws FileError when inotify cannot be had or a folder not watched
  // (the message names the folder and the errno rides along).
  explicit FolderWatcher(const WatchList& list);
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Folders that stopped being watched, and those watched again, as the
  // WatchList names them (the current folder by its full path).
  struct News {
    std::vector<std::string> Lost, Back;
  };

  // Waits for a change, the interrupt, or `timeout` (nothing: no limit),
  // without using the processor meanwhile. Returns the jobs that changes
  // concern (empty when the time ran out or an interrupt came); a folder
  // that comes back concerns all the jobs of its files. When the folder
  // this program works in came back, the program works in the new one.
  std::set<int> Wait(std::optional<std::chrono::milliseconds> timeout, News& news);

 private:
  struct Wanted {
    std::string key;   // as the WatchList has it
    std::string path;  // absolute, for the parents
    int wd = -1;       // while watched
  };

  int Add(const std::string& path, std::uint32_t events);
  void Drop(const std::string& path);
  // Watches every wanted folder that exists and, above each, its parent or
  // the nearest folder that exists; drops the watches no longer needed.
  void Rewatch(News& news, std::set<int>& jobs);
  std::string Shown(const Wanted& w) const;

  const WatchList& list_;
  int fd_ = -1;
  std::string start_;  // the folder the program started in
  std::vector<Wanted> wanted_;
  std::map<int, std::set<std::string>> paths_;  // watch -> the paths it stands for
  std::map<std::string, int> watches_;          // path -> watch
  std::map<int, std::uint32_t> events_;         // watch -> the events asked for
};

}  // namespace glenvor::cli
