#include "util/TempFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

#include "util/Files.h"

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

// Holds taken, and the signal that came meanwhile (0: none). A signal
// may reach any thread, so a flag is what the hold and the handler share,
// not a blocked mask.
std::atomic<int> gHolds{0};
std::atomic<int> gPending{0};

constexpr int kHandled[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

void OnSignal(int signal);

void RemoveAndEnd(int signal) {
  for (Slot& slot : gSlots)
    if (slot.state.load(std::memory_order_acquire) == kHeld) ::unlink(slot.path);
  // Every handled signal goes back to its default action, so a second one
  // cannot run a handler any more; the signal raised again does what it
  // would have done, once the handler returns (or at once, outside one).
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int s : kHandled) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == OnSignal)
      ::sigaction(s, &action, nullptr);
  }
  ::raise(signal);
}

void OnSignal(int signal) {
  if (gHolds.load() > 0) {
    int none = 0;
    gPending.compare_exchange_strong(none, signal);
    return;
  }
  RemoveAndEnd(signal);
}

void InstallHandlers() {
  for (const int signal : kHandled) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // One handler at a time: the others wait while it runs.
    sigemptyset(&action.sa_mask);
    for (const int s : kHandled) sigaddset(&action.sa_mask, s);
    ::sigaction(signal, &action, nullptr);
  }
}

// The name part of a temporary name after its ".": digits, "-", digits.
bool IsSerialTail(std::string_view tail) {
  const std::size_t dash = tail.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (i != dash && (tail[i] < '0' || tail[i] > '9')) return false;
  return true;
}

long NameMax(const std::string& folder) {
  const long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? max : NAME_MAX;
}

}  // namespace

std::string TemporaryName(const std::string& folder, const std::string& name,
                          const std::string& ending) {
  static std::atomic<unsigned> serial{0};
  const std::string tail =
      "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ending;
  std::string head = "." + name;
  const std::size_t room = static_cast<std::size_t>(NameMax(folder)) - tail.size();
  if (head.size() > room) head.resize(room);
  return folder + head + tail;
}

bool IsTemporaryNameOf(const std::string& folder, const std::string& entry, const std::string& name,
                       const std::string& ending) {
  if (entry.size() <= ending.size() + 1 || entry[0] != '.' || !entry.ends_with(ending))
    return false;
  const std::string_view rest(entry.data(), entry.size() - ending.size());
  const std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || !IsSerialTail(rest.substr(dot + 1)))
    return false;
  const std::string_view head = rest.substr(1, dot - 1);
  if (head == name) return true;
  // Cut short: only where the whole name takes all the room there is.
  return std::string_view(name).starts_with(head) &&
         entry.size() == static_cast<std::size_t>(NameMax(folder));
}

SignalHold::SignalHold() { gHolds.fetch_add(1); }

SignalHold::~SignalHold() {
  if (gHolds.fetch_sub(1) != 1) return;
  if (const int signal = gPending.exchange(0); signal != 0) RemoveAndEnd(signal);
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

std::string MakeTemporary(const std::string& folder, const std::string& name,
                          const std::string& ending, TempRegistration& registration,
                          const std::function<int(const std::string& path)>& make) {
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string temp = TemporaryName(folder, name, ending);
    // Registered first: a signal right after the file is made removes it.
    TempRegistration held(temp);
    error = make(temp);
    if (error == 0) {
      registration = std::move(held);
      return temp;
    }
  }
  throw FileError::CannotCreate(folder + name, error);
}

TemporaryFile CreateTemporary(const std::string& folder, const std::string& name,
                              const std::string& ending, unsigned mode,
                              TempRegistration& registration) {
  TemporaryFile file;
  file.Name = MakeTemporary(folder, name, ending, registration, [&](const std::string& path) {
    file.Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return file.Fd >= 0 ? 0 : errno;
  });
  return file;
}

std::string LinkTemporary(const std::string& from, const std::string& folder,
                          const std::string& name, TempRegistration& registration,
                          const std::string& ending, bool followLink) {
  return MakeTemporary(folder, name, ending, registration, [&](const std::string& temp) {
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temp.c_str(),
                 followLink ? AT_SYMLINK_FOLLOW : 0) != 0)
      return errno;
    struct stat st {};
    // Without following, a link put at `from` meanwhile would be linked
    // itself: that is no file to keep.
    if (!followLink && (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
      ::unlink(temp.c_str());
      return ELOOP;
    }
    return 0;
  });
}

}  // namespace glenvor
