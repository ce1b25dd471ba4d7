/*
 * Looks programs up in a PATH string, starts them without a shell and waits for them under a time
 * limit. There are two pairs: StartProgram with WaitProgram handles one child through posix_spawn,
 * while StartOwnedProgram with WaitOwnedProgram forks the leader of a process group and later
 * kills and collects that group through its negative id. Both waits poll with WNOHANG, so an
 * interrupt or the deadline is noticed within about 20 ms. An id should be waited for once, since
 * collecting a child uses up its status.
 */
#include "app/cli/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "app/cli/Interrupt.h"

extern char** environ;

namespace glenvor::cli {

namespace {

bool Executable(const std::string& path) {
  struct stat st {};
  // The regular-file test matters because a folder normally passes X_OK too. stat follows links,
  // so a link to a program counts.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The arguments as exec takes them, ending in a null pointer; they point
// into `argv`, which must outlive them.
std::vector<char*> ArgumentVector(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The cast only fits exec's older signature; exec does not write to the strings.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name, const std::string& pathList) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (Executable(name)) return name;
    return std::nullopt;
  }
  std::size_t from = 0;
  // With "/bin::/usr/bin" the passes take "/bin" (0 to 4), then an empty entry at 5, tried as ".",
  // then the rest from 6. An empty list still makes one pass, over ".".
  for (;;) {
    const std::size_t colon = pathList.find(':', from);
    const std::string_view folder =
        std::string_view(pathList).substr(from, colon == std::string::npos ? colon : colon - from);
    std::string candidate(folder.empty() ? std::string_view(".") : folder);
    candidate += '/';
    candidate += name;
    if (Executable(candidate)) return candidate;
    // Tested after the candidate, so the last folder, which no colon follows, is tried as well.
    if (colon == std::string::npos) return std::nullopt;
    from = colon + 1;
  }
}

std::string PathList() {
  const char* path = std::getenv("PATH");
  return path ? path : "";
}

pid_t StartProgram(const std::vector<std::string>& argv, int outFd, int errFd, bool ownSession) {
  if (argv.empty()) {
    errno = EINVAL;
    return -1;
  }
  std::vector<char*> args = ArgumentVector(argv);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Both descriptors may be the same one, which merges output and error. They stay open here, and
  // closing them is left to the caller.
  if (outFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (errFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The child starts with the usual signal handling, not this program's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Exec resets handled signals by itself but keeps ignored ones ignored, so these have to be
  // named.
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGALRM})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = POSIX_SPAWN_SETSIGDEF;
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error instead of setting errno. It is stored after the two destroy
  // calls, so they cannot overwrite it.
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

std::optional<int> WaitProgram(pid_t pid, int timeoutMs, int graceMs) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    // Asked before the deadline is checked, so a child that has already ended gives its status
    // even with a timeout of 0.
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // No child to wait for, for example because ReapPrograms collected it. No signal is sent, as
    // the id may belong to another process by now.
    if (got < 0 && errno != EINTR) return std::nullopt;
    if (InterruptRequested() || Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Asked to end first; made to after a grace.
  ::kill(pid, SIGTERM);
  const auto grace = Clock::now() + std::chrono::milliseconds(graceMs);
  // Leaves the loop once the child is collected or cannot be waited for. An exit within the grace,
  // even with status 0, still counts as given up.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= grace) {
      ::kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so a blocking wait is fine here; it keeps the child from staying
      // a zombie.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

pid_t StartOwnedProgram(const std::vector<std::string>& argv, int outFd, int errFd,
                        const std::vector<std::string>& environment) {
  if (argv.empty()) {
    errno = EINVAL;
    return -1;
  }
  // Everything the child needs is made before the fork: after it, only
  // calls that are safe there.
  std::vector<char*> args = ArgumentVector(argv);
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string_view variable(*e);
    // The '=' is kept in the name: "PATH=/bin" gives "PATH=", which a given "PATH=/opt" replaces
    // but "PATHEXT=x" does not.
    const std::string_view name = variable.substr(0, variable.find('=') + 1);
    bool replaced = false;
    for (const auto& given : environment)
      if (given.compare(0, name.size(), name) == 0) replaced = true;
    if (!replaced) variables.emplace_back(variable);
  }
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> env;
  env.reserve(variables.size() + 1);
  // Taken only once `variables` is complete, since growing it could move the strings and leave
  // these pointers dangling.
  for (auto& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  // Close-on-exec drops these originals in the new program, while the copies dup2 makes stay open.
  const int nullIn = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int nullOut = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nullIn < 0 || nullOut < 0) {
    const int error = errno;
    if (nullIn >= 0) ::close(nullIn);
    if (nullOut >= 0) ::close(nullOut);
    errno = error;
    return -1;
  }
  if (outFd < 0) outFd = nullOut;
  if (errFd < 0) errFd = nullOut;
  // The group's helpers become this program's children once their parent
  // has ended, so that all of them can be waited for.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Taken before the fork for the child to compare: if this program ended before the child asked
  // for its death signal, none would come, and only a changed parent id shows it.
  const pid_t parent = ::getpid();

  // A failure in the child, exec's included, appears as exit status 127 from WaitOwnedProgram, not
  // as -1 from this call.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // ended before the line above
    if (::dup2(nullIn, STDIN_FILENO) < 0 || ::dup2(outFd, STDOUT_FILENO) < 0 ||
        ::dup2(errFd, STDERR_FILENO) < 0)
      ::_exit(127);
    // The usual signal handling, not this program's.
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGALRM})
      ::sigaction(signal, &usual, nullptr);
    // The blocked-signal mask passes through fork and exec. It is cleared after the handlers are
    // reset, so a pending signal cannot run this program's handler in the child.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  const int error = errno;
  ::close(nullIn);
  ::close(nullOut);
  if (pid < 0) {
    errno = error;
    return -1;
  }
  // Also here, so that the group exists before anything is sent to it.
  ::setpgid(pid, pid);
  return pid;
}

std::optional<int> WaitOwnedProgram(pid_t pid, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::optional<int> result;
  int status = 0;
  for (;;) {
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      // Kept apart from `status`, which the group's wait below overwrites.
      result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (got < 0 && errno != EINTR) break;
    if (InterruptRequested() || Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // No grace: what the group leaves behind is in folders this program
  // removes itself.
  ::kill(-pid, SIGKILL);
  for (;;) {
    // Collects the leader too if it was killed above, but leaves `result` empty then. Orphaned
    // helpers can be waited for here because StartOwnedProgram made this program their subreaper.
    const pid_t got = ::waitpid(-pid, &status, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;  // none left
  }
  return result;
}

void ReapPrograms() {
  int status = 0;
  // Stops at 0 (children still running) or -1 (no children). It takes any child, so a later wait
  // for one collected here returns nothing.
  while (::waitpid(-1, &status, WNOHANG) > 0) {
  }
}

}  // namespace glenvor::cli
