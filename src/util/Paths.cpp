/*
 * Splits and joins paths purely as text, without asking the file system; the name and extension
 * functions both take the length of FolderOf as the place where the file name starts.
 */
#include "util/Paths.h"

namespace glenvor {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) { return path.substr(FolderOf(path).size()); }

std::string ChangeFileExt(const std::string& path, std::string_view ext) {
  const std::size_t nameStart = FolderOf(path).size();
  const std::size_t dot = path.find_last_of('.');
  // In "/a.d/b" the last dot, at 2, lies before nameStart, 5, so it belongs to the folder and ext
  // is appended.
  std::string out = dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
  out += ext;
  return out;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace glenvor
