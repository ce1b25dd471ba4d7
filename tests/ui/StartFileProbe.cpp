// Stands in for the window program in the start file's permission case run
// as another user (root reads every file): prints what StartFileProblem
// says about argv[1].

#include <cstdio>

#include "ui/StartFile.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::printf("%s", glenvor::StartFileProblem(argv[1]).c_str());
  return 0;
}
