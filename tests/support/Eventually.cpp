#include "support/Eventually.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <system_error>

namespace glenvor::test {

namespace {

// How often a condition nothing announces is asked again.
constexpr std::chrono::milliseconds kTick{2};

class Inotify {
 public:
  Inotify() : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ < 0) throw std::system_error(errno, std::system_category(), "inotify_init1");
  }
  ~Inotify() { ::close(fd_); }
  Inotify(const Inotify&) = delete;
  Inotify& operator=(const Inotify&) = delete;

  void Watch(const std::string& path) const {
    constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    if (::inotify_add_watch(fd_, path.c_str(), kChanges) < 0)
      throw std::system_error(errno, std::system_category(), "inotify_add_watch " + path);
  }
  // Drops the events that woke the wait: the condition tells what they mean.
  void Drain() const {
    char events[4096];
    while (::read(fd_, events, sizeof events) > 0) {
    }
  }
  int Descriptor() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit,
                const WakeOn& wake) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Set before the first asking, so that no change after it goes unseen.
  std::vector<pollfd> fds;
  std::optional<Inotify> watch;
  if (!wake.changes.empty()) {
    watch.emplace();
    for (const auto& path : wake.changes) watch->Watch(path);
    fds.push_back({watch->Descriptor(), POLLIN, 0});
  }
  for (const int fd : wake.readable) fds.push_back({fd, POLLIN, 0});
  // With nothing to wake it, poll() on no descriptors is a short sleep.
  const std::chrono::milliseconds most = fds.empty() ? kTick : limit;
  while (!done()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const auto wait = std::min(left, most);
    if (::poll(fds.data(), fds.size(), static_cast<int>(wait.count())) < 0 && errno != EINTR)
      throw std::system_error(errno, std::system_category(), "poll");
    if (watch) watch->Drain();
  }
  return true;
}

}  // namespace glenvor::test
