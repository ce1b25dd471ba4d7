#include "util/Paths.h"

namespace glenvor {

std::string ChangeFileExt(const std::string& path, std::string_view ext) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  std::string out;
  if (dot != std::string::npos && dot >= nameStart)
    out = path.substr(0, dot);
  else
    out = path;
  out += ext;
  return out;
}

std::string ExtractFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace glenvor
