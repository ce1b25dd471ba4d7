/*
 * Makes a private folder on the first call, moves the process into it and deletes it at exit.
 */
#include "FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace glenvor::fuzz {

const std::string& WorkFolder() {
  // Never destroyed: it is still needed when the process exits.
  static const std::string* folder = [] {
    // mkdtemp writes the folder's name over the six X's, so the string must be writable.
    std::string pattern =
        std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/glenvor-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) {
      std::perror("glenvor fuzz: no work folder");
      std::abort();
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*folder, ec);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

}  // namespace glenvor::fuzz
