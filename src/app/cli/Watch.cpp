#include "app/cli/Watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "app/cli/Interrupt.h"
#include "util/Files.h"
#include "util/Paths.h"

namespace glenvor::cli {

namespace {

std::string FolderKey(const std::string& path) {
  const std::string folder = FolderOf(path);
  return folder.empty() ? "." : folder;
}

// What makes a watched file worth a build: written and closed, moved in
// or out, deleted, touched. A file being written is built once it closes.
// IN_CREATE tells of folders made; a file made is built once it closes.
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                  IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_CREATE |
                                  IN_ONLYDIR;
// A folder watched only for the folders in it coming and going: files
// written there do not wake the watcher.
constexpr std::uint32_t kAboveEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ONLYDIR;

}  // namespace

void WatchList::Add(const std::string& path, const std::vector<int>& jobs) {
  auto& names = folders_[FolderKey(path)][ExtractFileName(path)];
  names.insert(jobs.begin(), jobs.end());
}

std::vector<std::string> WatchList::Folders() const {
  std::vector<std::string> folders;
  for (const auto& [folder, names] : folders_) folders.push_back(folder);
  return folders;
}

std::set<int> WatchList::Match(const std::string& folder, const std::string& name) const {
  const auto f = folders_.find(folder);
  if (f == folders_.end()) return {};
  const auto n = f->second.find(name);
  return n == f->second.end() ? std::set<int>{} : n->second;
}

std::set<int> WatchList::InFolder(const std::string& folder) const {
  std::set<int> jobs;
  const auto f = folders_.find(folder);
  if (f == folders_.end()) return jobs;
  for (const auto& [name, nameJobs] : f->second) jobs.insert(nameJobs.begin(), nameJobs.end());
  return jobs;
}

std::set<int> WatchList::All() const {
  std::set<int> all;
  for (const auto& [folder, names] : folders_)
    for (const auto& [name, jobs] : names) all.insert(jobs.begin(), jobs.end());
  return all;
}

void Debounce::Add(WatchClock::time_point now, const std::set<int>& jobs) {
  if (jobs.empty()) return;
  if (pending_.empty()) first_ = now;
  last_ = now;
  pending_.insert(jobs.begin(), jobs.end());
}

std::optional<std::chrono::milliseconds> Debounce::Wait(WatchClock::time_point now) const {
  if (pending_.empty()) return std::nullopt;
  const auto due = std::min(last_ + quiet_, first_ + longest_);
  if (due <= now) return std::chrono::milliseconds(0);
  // Rounded up, so a wait never ends just before the due time.
  return std::chrono::ceil<std::chrono::milliseconds>(due - now);
}

bool Debounce::Due(WatchClock::time_point now) const {
  const auto wait = Wait(now);
  return wait && wait->count() == 0;
}

std::set<int> Debounce::Take() {
  std::set<int> jobs;
  jobs.swap(pending_);
  return jobs;
}

FolderWatcher::FolderWatcher(const WatchList& list) : list_(list) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The system's limits named, as the system's words do not tell which.
  if (fd_ < 0 && errno == EMFILE)
    throw FileError(
        "Cannot watch files (the system's limit of watching programs is reached: "
        "fs.inotify.max_user_instances)",
        0);
  if (fd_ < 0) throw FileError("Cannot watch files", errno);
  std::error_code ec;
  start_ = std::filesystem::current_path(ec).string();
  for (const auto& folder : list.Folders()) {
    const std::filesystem::path absolute =
        folder == "." ? std::filesystem::path(start_) : std::filesystem::path(start_) / folder;
    std::string path = absolute.lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const int wd = Add(path, kEvents);
    if (wd < 0) {
      const int error = errno;
      ::close(fd_);
      if (error == ENOSPC)
        throw FileError("Cannot watch folder " + folder +
                            " (the system's limit of watched folders is reached: "
                            "fs.inotify.max_user_watches)",
                        0);
      throw FileError("Cannot watch folder " + folder, error);
    }
    wanted_.push_back({folder, path, wd});
  }
  News none;
  std::set<int> jobs;
  Rewatch(none, jobs);
}

FolderWatcher::~FolderWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

int FolderWatcher::Add(const std::string& path, std::uint32_t events) {
  const auto w = watches_.find(path);
  if (w != watches_.end() && (events_[w->second] & events) == events) return w->second;
  // A folder watched already gets the events asked for now as well.
  const int wd = ::inotify_add_watch(fd_, path.c_str(), events | IN_MASK_ADD);
  if (wd < 0) return wd;
  events_[wd] |= events;
  // Two names of one folder share one watch.
  paths_[wd].insert(path);
  watches_[path] = wd;
  return wd;
}

void FolderWatcher::Drop(const std::string& path) {
  const auto w = watches_.find(path);
  if (w == watches_.end()) return;
  const int wd = w->second;
  watches_.erase(w);
  auto& paths = paths_[wd];
  paths.erase(path);
  if (paths.empty()) {
    paths_.erase(wd);
    events_.erase(wd);
    ::inotify_rm_watch(fd_, wd);
  }
}

std::string FolderWatcher::Shown(const Wanted& w) const { return w.key == "." ? w.path : w.key; }

void FolderWatcher::Rewatch(News& news, std::set<int>& jobs) {
  const auto isFolder = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  // A program whose folder was removed and made again goes on in the new
  // one: its files are named from there.
  struct stat here {};
  if (!start_.empty() && ::stat(".", &here) == 0 && here.st_nlink == 0 && isFolder(start_))
    (void)::chdir(start_.c_str());

  std::set<std::string> needed;
  for (auto& w : wanted_) {
    if (w.wd < 0 && isFolder(w.path)) {
      w.wd = Add(w.path, kEvents);
      if (w.wd >= 0) {
        news.Back.push_back(Shown(w));
        // What changed while it was away is not known: build all its files.
        const std::set<int> all = list_.InFolder(w.key);
        jobs.insert(all.begin(), all.end());
      }
    }
    if (w.wd >= 0) needed.insert(w.path);
    // The parent while the folder is there, else the nearest folder that
    // exists: it tells of the folder (or the next one down) being made.
    std::filesystem::path above = std::filesystem::path(w.path).parent_path();
    while (above.has_relative_path() && !isFolder(above.string())) above = above.parent_path();
    if (above.string() != w.path && Add(above.string(), kAboveEvents) >= 0)
      needed.insert(above.string());
  }
  std::vector<std::string> unneeded;
  for (const auto& [path, wd] : watches_)
    if (!needed.count(path)) unneeded.push_back(path);
  for (const auto& path : unneeded) Drop(path);
}

std::set<int> FolderWatcher::Wait(std::optional<std::chrono::milliseconds> timeout, News& news) {
  std::set<int> jobs;
  pollfd fds[2] = {{fd_, POLLIN, 0}, {InterruptDescriptor(), POLLIN, 0}};
  const int n = ::poll(fds, InterruptDescriptor() >= 0 ? 2 : 1,
                       timeout ? static_cast<int>(timeout->count()) : -1);
  if (n <= 0 || !(fds[0].revents & POLLIN)) return jobs;

  // Marks a wanted folder as no longer watched; true when it was.
  const auto lose = [&](Wanted& w) {
    if (w.wd < 0) return false;
    w.wd = -1;
    Drop(w.path);
    news.Lost.push_back(Shown(w));
    return true;
  };
  bool rewatch = false;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    std::size_t got = 0;
    if (ReadSome(fd_, buffer, sizeof buffer, got) != 0 || got == 0) break;
    for (char* p = buffer; p < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      p += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        // Events were dropped: any file may have changed, any folder gone.
        const std::set<int> all = list_.All();
        jobs.insert(all.begin(), all.end());
        rewatch = true;
        continue;
      }
      const auto watch = paths_.find(event->wd);
      if (watch == paths_.end()) continue;
      const std::set<std::string> paths = watch->second;
      if (event->mask & IN_IGNORED) {
        // The kernel let go of it: the folder is gone (or unmounted).
        paths_.erase(watch);
        events_.erase(event->wd);
        for (const auto& path : paths) watches_.erase(path);
        for (auto& w : wanted_)
          if (w.wd == event->wd) {
            w.wd = -1;
            news.Lost.push_back(Shown(w));
          }
        rewatch = true;
        continue;
      }
      if (event->len == 0) continue;
      if (event->mask & IN_ISDIR) {
        // A folder made, removed or moved in a watched one: it may be one
        // of those wanted.
        if (event->mask & (IN_DELETE | IN_MOVED_FROM))
          for (const auto& path : paths)
            for (auto& w : wanted_)
              if (w.path == JoinPath(path, event->name)) lose(w);
        rewatch = true;
        continue;
      }
      // A file only once it is written and closed.
      if (event->mask == IN_CREATE) continue;
      for (const auto& w : wanted_) {
        if (w.wd != event->wd) continue;
        const std::set<int> hit = list_.Match(w.key, event->name);
        jobs.insert(hit.begin(), hit.end());
      }
    }
  }
  if (rewatch) Rewatch(news, jobs);
  return jobs;
}

}  // namespace glenvor::cli
