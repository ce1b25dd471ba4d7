// glenvor-build: the Create command from the command line, without a window
// (src/app/cli holds its rules).

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/BuildRun.h"

namespace {

// What was printed must have reached its stream: "Done : talk.htm" lost on
// a full disk is a failure, as a page that could not be written is.
int WithStreamsChecked(int status) {
  std::cout.flush();
  if (!std::cout) std::cerr << "glenvor-build: standard output cannot be written\n" << std::flush;
  if (!std::cout || !std::cerr || std::ferror(stderr) != 0) return status == 0 ? 1 : status;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Running out of memory outside a build (which reports it itself) is
  // told, not an abort: what was begun is dropped as the stack unwinds.
  try {
    std::ios::sync_with_stdio(false);
    return WithStreamsChecked(glenvor::Run(std::vector<std::string>(argv + 1, argv + argc)));
  } catch (const std::bad_alloc&) {
    std::cerr << "glenvor-build: not enough memory\n";
    return WithStreamsChecked(1);
  }
}
