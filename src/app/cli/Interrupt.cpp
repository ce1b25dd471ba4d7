#include "app/cli/Interrupt.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace glenvor::cli {

namespace {

volatile std::sig_atomic_t caught = 0;
int pipeEnds[2] = {-1, -1};

// How often a read or wait that began just before the signal is woken
// again: the check before it saw no stop yet, and the signal found it not
// yet waiting.
constexpr suseconds_t kWakeEveryUs = 50'000;

void OnInterrupt(int signal) {
  const int saved = errno;
  if (caught == 0) {
    caught = signal;
    ::close(STDIN_FILENO);
    const char byte = 1;
    if (pipeEnds[1] >= 0 && ::write(pipeEnds[1], &byte, 1) < 0) {
      // Full or gone: the flag still tells.
    }
    const itimerval wake{{0, kWakeEveryUs}, {0, kWakeEveryUs}};
    ::setitimer(ITIMER_REAL, &wake, nullptr);
  }
  errno = saved;
}

// Only there to cut a waiting system call short.
void OnWake(int) {}

}  // namespace

void CatchInterrupts() {
  if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) pipeEnds[0] = -1;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // One handler at a time, whichever of the signals comes.
  for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read or poll returns
  for (const int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
  struct sigaction wake {};
  wake.sa_handler = OnWake;
  sigemptyset(&wake.sa_mask);
  wake.sa_flags = 0;
  ::sigaction(SIGALRM, &wake, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool InterruptRequested() { return caught != 0; }

int InterruptDescriptor() { return pipeEnds[0]; }

void DieOfInterrupt() {
  const int signal = caught ? caught : SIGINT;
  const itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace glenvor::cli
