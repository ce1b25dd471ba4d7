#pragma once
// Runs a program as a child process and takes what it printed and its exit
// status.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Eventually.h"

namespace glenvor::test {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, or 0
  bool timedOut = false;
  std::string out, err;
};

// How to run it beyond its arguments.
struct ProgramSetup {
  std::string input;             // its standard input
  std::vector<std::string> env;  // NAME=VALUE set (or replaced) in its environment
};

// A program started in the background, its output gathered in files.
class StartedProgram {
 public:
  // Runs `program` with `args` in the folder `folder`, with no shell between.
  // `inChild` runs in the child just before the program starts, its standard
  // streams in place: limits, another user, another standard input (only
  // what is safe after a fork).
  StartedProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::string& folder, const ProgramSetup& setup = {},
                 const std::function<void()>& inChild = {});
  // Ends a program still running (SIGKILL) and waits for it.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // What it wrote to standard error so far.
  std::string ErrSoFar() const;
  // What wakes a wait on this program: each write to its standard output
  // or error.
  WakeOn Output() const;
  // Waits for its end; after `limitSeconds` (when not 0) it is killed and
  // the run marked as timed out.
  ProgramRun Finish(int limitSeconds = 0);

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& folder, const ProgramSetup& setup = {});

}  // namespace glenvor::test
