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

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
