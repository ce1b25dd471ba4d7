#include "app/cli/Watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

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
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                  IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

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
  if (fd_ < 0) throw FileError("Cannot watch files", errno);
  for (const auto& folder : list.Folders()) {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kEvents);
    if (wd < 0) {
      const int error = errno;
      ::close(fd_);
      throw FileError("Cannot watch folder " + folder, error);
    }
    // Two names of one folder share one watch.
    folders_[wd].push_back(folder);
  }
}

FolderWatcher::~FolderWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

std::set<int> FolderWatcher::Wait(std::optional<std::chrono::milliseconds> timeout,
                                  std::vector<std::string>& lost) {
  std::set<int> jobs;
  pollfd fds[2] = {{fd_, POLLIN, 0}, {InterruptDescriptor(), POLLIN, 0}};
  const int n = ::poll(fds, InterruptDescriptor() >= 0 ? 2 : 1,
                       timeout ? static_cast<int>(timeout->count()) : -1);
  if (n <= 0 || !(fds[0].revents & POLLIN)) return jobs;

  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    std::size_t got = 0;
    if (ReadSome(fd_, buffer, sizeof buffer, got) != 0 || got == 0) break;
    for (char* p = buffer; p < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      p += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        // Events were dropped: any file may have changed.
        const std::set<int> all = list_.All();
        jobs.insert(all.begin(), all.end());
        continue;
      }
      const auto watch = folders_.find(event->wd);
      if (watch == folders_.end()) continue;
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        if (event->mask & IN_IGNORED) {
          lost.insert(lost.end(), watch->second.begin(), watch->second.end());
          folders_.erase(watch);
        }
        continue;
      }
      if (event->len == 0) continue;
      for (const auto& folder : watch->second) {
        const std::set<int> hit = list_.Match(folder, event->name);
        jobs.insert(hit.begin(), hit.end());
      }
    }
  }
  return jobs;
}

}  // namespace glenvor::cli
