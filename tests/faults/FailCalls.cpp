// Loaded into glenvor-build with LD_PRELOAD by the fault tests: fails
// chosen system calls as a file system or a disk would. Set in the
// environment:
//   FAIL_LINKS=1            hard links fail (EPERM) and files without a name
//                           cannot be made (EOPNOTSUPP), as on exFAT or FAT
//   FAIL_RENAME_TO=SUFFIX:ERRNO
//                           a rename onto a path ending in SUFFIX fails
//                           with the error number ERRNO
//   STOP_RENAME_TO=SUFFIX   the program stops itself (SIGSTOP) just before a
//                           rename onto a path ending in SUFFIX, so a test
//                           can look at the files at that moment
//   SIGNAL_BEFORE_RENAME_TO=SUFFIX:SIGNAL
//   SIGNAL_AFTER_RENAME_TO=SUFFIX:SIGNAL
//                           the program sends itself the signal numbered
//                           SIGNAL just before, or right after, the first
//                           rename onto a path ending in SUFFIX, as a user
//                           or the system might at that instant
//   STALL_READ=SUFFIX:K     from the K-th read (from 1) of files whose path
//                           ends in SUFFIX on, a read hangs as on a stalled
//                           network mount: it says "read stalled" on
//                           standard error, waits until a signal is handled
//                           and fails with EINTR (a signal that ends the
//                           program ends it there)
//   GROW_ON_READ=SUFFIX     each read of a file whose path ends in SUFFIX
//                           that gets bytes appends twice as many to the
//                           file (16 MB at most), as a file written without
//                           end (`yes > talk.txt`)
//   FAIL_INOTIFY_WATCH=ERRNO
//                           every inotify_add_watch fails with ERRNO

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool EndsWith(const char* path, std::string_view suffix) {
  const std::string_view p(path ? path : "");
  return !suffix.empty() && p.size() >= suffix.size() &&
         p.substr(p.size() - suffix.size()) == suffix;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool LinksFail() {
  const char* v = std::getenv("FAIL_LINKS");
  return v && *v == '1';
}

// The error a rename onto `to` gets, or 0; stops first when asked to.
int RenameFault(const char* to) {
  if (const char* stop = std::getenv("STOP_RENAME_TO"); stop && EndsWith(to, stop))
    ::raise(SIGSTOP);
  const char* rule = std::getenv("FAIL_RENAME_TO");
  if (!rule) return 0;
  const char* colon = std::strrchr(rule, ':');
  if (!colon) return 0;
  return EndsWith(to, std::string_view(rule, static_cast<std::size_t>(colon - rule)))
             ? std::atoi(colon + 1)
             : 0;
}

// The signal that the rule in the variable `name` sends for a rename onto
// `to`, or 0. Once only: the program's own later renames go on undisturbed.
int SignalFor(const char* name, const char* to) {
  const char* rule = std::getenv(name);
  if (!rule) return 0;
  const char* colon = std::strrchr(rule, ':');
  if (!colon || !EndsWith(to, std::string_view(rule, static_cast<std::size_t>(colon - rule))))
    return 0;
  ::unsetenv(name);
  return std::atoi(colon + 1);
}

// Renames through `call`, with the signals the environment asks for.
template <typename Call>
int SignalledRename(const char* to, Call call) {
  if (const int signal = SignalFor("SIGNAL_BEFORE_RENAME_TO", to)) ::raise(signal);
  const int result = call();
  if (result == 0)
    if (const int signal = SignalFor("SIGNAL_AFTER_RENAME_TO", to)) ::raise(signal);
  return result;
}

int OpenWith(const char* name, const char* path, int flags, va_list args) {
  mode_t mode = 0;
  if (flags & (O_CREAT | __O_TMPFILE)) mode = static_cast<mode_t>(va_arg(args, int));
  if (LinksFail() && (flags & __O_TMPFILE) == __O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return Next<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

}  // namespace

// The reads that stall, grow or fail: functions of their own, apart from
// the links and renames above.
namespace {

// The path an open descriptor stands for ("" when it cannot be told).
std::string_view PathOf(int fd, char (&buffer)[4096]) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  buffer[n] = '\0';
  return {buffer, static_cast<std::size_t>(n)};
}

bool PathEndsWith(int fd, std::string_view suffix) {
  char buffer[4096];
  const std::string_view path = PathOf(fd, buffer);
  return !suffix.empty() && path.size() >= suffix.size() &&
         path.substr(path.size() - suffix.size()) == suffix;
}

// Reads of the files STALL_READ names so far.
int stallCount = 0;

bool Stalls(int fd) {
  const char* rule = std::getenv("STALL_READ");
  if (!rule) return false;
  const char* colon = std::strrchr(rule, ':');
  if (!colon) return false;
  if (!PathEndsWith(fd, std::string_view(rule, static_cast<std::size_t>(colon - rule))))
    return false;
  return ++stallCount >= std::atoi(colon + 1);
}

// Waits, as a read on a stalled mount does, until a signal is handled.
ssize_t Stall() {
  static const char kSaid[] = "read stalled\n";
  if (::write(STDERR_FILENO, kSaid, sizeof kSaid - 1) < 0) {
    // Only the test's cue.
  }
  sigset_t mask;
  ::sigprocmask(SIG_SETMASK, nullptr, &mask);
  ::sigsuspend(&mask);
  errno = EINTR;
  return -1;
}

std::size_t grownBy = 0;

void Grow(int fd, ssize_t got) {
  const char* suffix = std::getenv("GROW_ON_READ");
  if (got <= 0 || !suffix || !PathEndsWith(fd, suffix)) return;
  constexpr std::size_t kMost = std::size_t{16} << 20;
  char buffer[4096];
  const std::string_view path = PathOf(fd, buffer);
  const int out = Next<int (*)(const char*, int, ...)>("open")(std::string(path).c_str(),
                                                               O_WRONLY | O_APPEND | O_CLOEXEC, 0);
  if (out < 0) return;
  static const char kLine[] = "a line written after the build began\r\n";
  for (std::size_t left = 2 * static_cast<std::size_t>(got); left > 0 && grownBy < kMost;) {
    const std::size_t n = std::min(left, sizeof kLine - 1);
    if (::write(out, kLine, n) != static_cast<ssize_t>(n)) break;
    left -= n;
    grownBy += n;
  }
  ::close(out);
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t size) {
  if (Stalls(fd)) return Stall();
  const ssize_t got = Next<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, size);
  Grow(fd, got);
  return got;
}

ssize_t __read_chk(int fd, void* buffer, size_t size, size_t) { return read(fd, buffer, size); }

int inotify_add_watch(int fd, const char* path, uint32_t mask) {
  if (const char* error = std::getenv("FAIL_INOTIFY_WATCH")) {
    errno = std::atoi(error);
    return -1;
  }
  return Next<int (*)(int, const char*, uint32_t)>("inotify_add_watch")(fd, path, mask);
}

}  // extern "C"

extern "C" {

int link(const char* from, const char* to) {
  if (LinksFail()) {
    errno = EPERM;
    return -1;
  }
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (LinksFail()) {
    errno = EPERM;
    return -1;
  }
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to,
                                                                          flags);
}

int rename(const char* from, const char* to) {
  if (const int error = RenameFault(to)) {
    errno = error;
    return -1;
  }
  return SignalledRename(
      to, [&] { return Next<int (*)(const char*, const char*)>("rename")(from, to); });
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (const int error = RenameFault(to)) {
    errno = error;
    return -1;
  }
  return SignalledRename(to, [&] {
    return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
  });
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenWith("open", path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenWith("open64", path, flags, args);
  va_end(args);
  return fd;
}

}  // extern "C"
