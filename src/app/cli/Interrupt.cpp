#include "app/cli/Interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace glenvor::cli {

namespace {

volatile std::sig_atomic_t caught = 0;
int pipeEnds[2] = {-1, -1};

void OnInterrupt(int signal) {
  const int saved = errno;
  if (caught == 0) {
    caught = signal;
    ::close(STDIN_FILENO);
    const char byte = 1;
    if (pipeEnds[1] >= 0 && ::write(pipeEnds[1], &byte, 1) < 0) {
      // Full or gone: the flag still tells.
    }
  }
  errno = saved;
}

}  // namespace

void CatchInterrupts() {
  if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) pipeEnds[0] = -1;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read or poll returns
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

bool InterruptRequested() { return caught != 0; }

int InterruptDescriptor() { return pipeEnds[0]; }

void DieOfInterrupt() {
  const int signal = caught ? caught : SIGINT;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace glenvor::cli
