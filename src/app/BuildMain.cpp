// glenvor-build: the Create command from the command line, without a window
// (src/app/cli holds its rules).

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/BuildRun.h"

int main(int argc, char** argv) {
  // Running out of memory outside a build (which reports it itself) is
  // told, not an abort: what was begun is dropped as the stack unwinds.
  try {
    std::ios::sync_with_stdio(false);
    return glenvor::Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    std::cerr << "glenvor-build: not enough memory\n";
    return 1;
  }
}
