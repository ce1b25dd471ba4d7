// Stands in for the window program in the start file's permission case run
// as another user (root reads every file): prints what CheckStartFile
// says about argv[1], nothing when the file can be picked.

#include <cstdio>

#include "ui/StartFile.h"
#include "util/Files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  try {
    glenvor::CheckStartFile(argv[1]);
  } catch (const glenvor::FileError& e) {
    std::printf("%s", e.what());
  }
  return 0;
}
