// glenvor-build: the Create command from the command line, without a window
// (src/app/cli holds its rules).

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/BuildRun.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return glenvor::Run(std::vector<std::string>(argv + 1, argv + argc));
}
