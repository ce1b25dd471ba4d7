#pragma once
// Runs a program as a child process and takes what it printed and its exit
// status.

#include <string>
#include <vector>

namespace glenvor::test {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};

// Runs `program` with `args` in the folder `folder`, with no shell between.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& folder);

}  // namespace glenvor::test
