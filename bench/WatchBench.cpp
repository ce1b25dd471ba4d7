// Times glenvor-build --watch: from the rename of a new version over the
// source (the way many editors save) to the new page in place, over several
// runs; then shows what watching costs while nothing changes.
//
//   glenvor-watch-bench GLENVOR_BUILD FOLDER [RUNS]   (default 15)
//
// FOLDER holds deck.txt, style and template (glenvor-deckgen makes them).
// Output: the time of each run, min/median/max, the processor time the
// watcher used over 5 idle seconds, and its exit status after Ctrl+C.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

// Processor time used so far (user + system) in clock ticks, from
// /proc/<pid>/stat.
long CpuTicks(pid_t pid) {
  const std::string stat = Read("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) {
      stime = std::atol(field.c_str());
      break;
    }
  }
  return utime + stime;
}

// Waits until `name` is moved into place in the folder watched by `fd`;
// false after 10 s.
bool WaitForRename(int fd, const std::string& name) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  alignas(inotify_event) char buffer[8192];
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    for (char* q = buffer; got > 0 && q < buffer + got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(q);
      q += sizeof(inotify_event) + e->len;
      if ((e->mask & IN_MOVED_TO) && e->len && name == e->name) return true;
    }
  }
  return false;
}

void Drain(int fd) {
  char buffer[8192];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: glenvor-watch-bench GLENVOR_BUILD FOLDER [RUNS]\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string folder = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
  if (::chdir(folder.c_str()) != 0) return 2;
  const std::string deck = Read("deck.txt");
  std::remove("deck.htm");

  const int watchFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watchFd < 0 || ::inotify_add_watch(watchFd, ".", IN_MOVED_TO) < 0) return 2;

  char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--watch"),
                  const_cast<char*>("-q"), const_cast<char*>("deck.txt"), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ) != 0) {
    std::perror(program.c_str());
    return 2;
  }
  // The first build: the page arrives by a rename too.
  if (!WaitForRename(watchFd, "deck.htm")) {
    std::fprintf(stderr, "watch-bench: no first page\n");
    ::kill(pid, SIGKILL);
    return 1;
  }

  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // A new version written beside the source, then renamed over it.
    if (!Write("deck.new", deck + "Run " + std::to_string(run) + "\r\n")) return 2;
    Drain(watchFd);
    const auto start = Clock::now();
    if (::rename("deck.new", "deck.txt") != 0) return 2;
    if (!WaitForRename(watchFd, "deck.htm")) {
      std::fprintf(stderr, "watch-bench: run %d: no new page\n", run);
      ::kill(pid, SIGKILL);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    std::printf("run %2d  %6.1f ms\n", run + 1, ms.back());
  }
  const std::string last = Read("deck.htm");
  const bool lastRight = last.find("Run " + std::to_string(runs - 1)) != std::string::npos;

  const long ticksBefore = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const long ticksAfter = CpuTicks(pid);

  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Hidden temporary files left in the folder.
  int leftovers = 0;
  if (DIR* d = ::opendir(".")) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] == '.' && std::strcmp(e->d_name, ".") != 0 &&
          std::strcmp(e->d_name, "..") != 0)
        ++leftovers;
    ::closedir(d);
  }

  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::printf(
      "deck %.1f MB, %d runs: rename to new page in place: min %.1f ms, median %.1f ms, "
      "max %.1f ms (aim: under 100 ms)\n",
      static_cast<double>(deck.size()) / 1e6, runs, sorted.front(), sorted[sorted.size() / 2],
      sorted.back());
  std::printf("last page from the last version: %s\n", lastRight ? "yes" : "NO");
  std::printf("idle 5 s: processor time used %ld ticks (%ld per second; aim: 0)\n",
              ticksAfter - ticksBefore, ::sysconf(_SC_CLK_TCK));
  std::printf("after Ctrl+C: exit status %d, temporary files left %d\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1, leftovers);
  return lastRight && leftovers == 0 ? 0 : 1;
}
