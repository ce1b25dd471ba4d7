#include "util/Files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace glenvor {

std::string ReadFileBytes(const std::string& path) {
  const auto fail = [&path](int error) { return FileError("Cannot open file " + path, error); };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw fail(errno);
  if (S_ISDIR(st.st_mode)) throw fail(EISDIR);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw fail(errno);
  std::string data;
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  std::size_t got;
  errno = 0;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, got);
  const int error = std::ferror(f) != 0 ? (errno ? errno : EIO) : 0;
  std::fclose(f);
  if (error) throw fail(error);
  return data;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace glenvor
