#include "util/TempFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace glenvor {

namespace {

// The registry a signal handler reads: fixed slots, each free, being
// filled, or holding a path, so the handler never sees half a name.
enum SlotState : int { kFree, kFilling, kHeld };
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
constexpr int kSlots = 16;
Slot gSlots[kSlots];

void RemoveAndEnd(int signal) {
  for (Slot& slot : gSlots)
    if (slot.state.load(std::memory_order_acquire) == kHeld) ::unlink(slot.path);
  // The handler was installed to run once: the signal raised again does
  // what it would have done, once this handler returns.
  ::raise(signal);
}

void InstallHandlers() {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

std::string TemporaryName(const std::string& folder, const std::string& name) {
  static std::atomic<unsigned> serial{0};
  const std::string tail =
      "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
  long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (max <= 0) max = NAME_MAX;
  std::string head = "." + name;
  const std::size_t room = static_cast<std::size_t>(max) - tail.size();
  if (head.size() > room) head.resize(room);
  return folder + head + tail;
}

TempRegistration::TempRegistration(const std::string& path) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  // Absolute: the current folder may change before a signal comes.
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return;
    full = std::string(cwd) + "/" + path;
  }
  if (full.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!gSlots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(gSlots[i].path, full.c_str(), full.size() + 1);
    gSlots[i].state.store(kHeld, std::memory_order_release);
    slot_ = i;
    return;
  }
}

TempRegistration& TempRegistration::operator=(TempRegistration&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void TempRegistration::Release() {
  if (slot_ >= 0) gSlots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

std::string LinkTemporary(const std::string& from, const std::string& folder,
                          const std::string& name, TempRegistration& registration) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = TemporaryName(folder, name);
    // Registered first: a signal right after the link is made removes it.
    TempRegistration held(temp);
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      registration = std::move(held);
      return temp;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

}  // namespace glenvor
