#pragma once
// How many descriptors of a process ("self", or a process id) have a
// folder open. A program waiting for another's lock on a folder keeps the
// folder open while it tries again, so a test that holds the lock (on a
// descriptor of its own) knows the wait has begun without a sleep.

#include <filesystem>
#include <string>
#include <system_error>

namespace glenvor::test {

inline int FolderOpenings(const std::filesystem::path& folder,
                          const std::string& process = "self") {
  namespace fs = std::filesystem;
  int count = 0;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + process + "/fd", ec)) {
    std::error_code gone;
    if (fs::read_symlink(fd.path(), gone) == folder) ++count;
  }
  return count;
}

}  // namespace glenvor::test
