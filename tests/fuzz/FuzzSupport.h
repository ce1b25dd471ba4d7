#pragma once
// What the fuzz harnesses share: a private folder to work in, and a check
// that stops the run with a message, so that libFuzzer (or the replay
// program) reports the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace glenvor::fuzz {

// A folder of this process's own, made once and made current, removed when
// the process exits: on a memory file system where there is one, so that
// syncing a file costs nothing.
const std::string& WorkFolder();

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

}  // namespace glenvor::fuzz
