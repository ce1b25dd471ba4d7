#pragma once
// Whether this process has a folder open on a descriptor other than one
// given: a build waiting for another program's lock on its folder keeps the
// folder open, so a test knows the wait has begun without a sleep.

#include <filesystem>
#include <string>
#include <system_error>

namespace glenvor::test {

inline bool HoldsFolderOpen(const std::filesystem::path& folder, int except) {
  namespace fs = std::filesystem;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fd.path().filename() != std::to_string(except) && fs::read_symlink(fd.path(), ec) == folder)
      return true;
  }
  return false;
}

// How many descriptors of a process ("self", or a process id) have a
// folder open: a program waiting for the lock of a folder another holds
// keeps it open while it tries again.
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
