/*
 * Folder listings and the process's current directory, by way of POSIX calls. Both listings go
 * through one scan that filters by kind and sorts; the text file list then drops other extensions.
 * The current directory is shared by the whole process, so a relative folder name is listed
 * against wherever the last successful change led. Failures come back as empty results, not
 * exceptions.
 */
#include "util/Folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "util/Paths.h"
#include "util/TextUtil.h"

namespace glenvor {

namespace {

enum class EntryKind { Folder, File };

// Folders and files seen through links, hidden (dot) entries left out.
std::vector<std::string> ListEntries(const std::string& folder, EntryKind kind) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat st {};
    // An entry that cannot be examined, such as a link whose target is gone, is left out.
    if (stat(JoinPath(folder, name).c_str(), &st) != 0) continue;
    const bool wanted = kind == EntryKind::Folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    if (wanted) names.push_back(std::move(name));
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = UpperCaseAscii(a), ub = UpperCaseAscii(b);
    // Names equal but for case fall back to byte order ("A.txt" before "a.txt"), so the result
    // never hangs on readdir's order.
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

}  // namespace

std::string CurrentDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (!getcwd(buffer.data(), buffer.size())) {
    // ERANGE means only that the buffer is too short, so it is doubled and tried again.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::optional<std::string> ChangeDirectory(const std::string& path) {
  if (path.empty() || chdir(path.c_str()) != 0) return std::nullopt;
  return CurrentDirectory();
}

std::vector<std::string> DirectoryAncestors(const std::string& path) {
  std::vector<std::string> chain;
  if (path.empty() || path[0] != '/') return chain;
  chain.push_back("/");
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Empty parts add nothing: "/a//b/" gives "/", "/a", "/a//b".
    if (end > start) chain.push_back(path.substr(0, end));
    start = end + 1;
  }
  return chain;
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
  return ListEntries(folder, EntryKind::Folder);
}

std::vector<std::string> ListTextFiles(const std::string& folder) {
  std::vector<std::string> files = ListEntries(folder, EntryKind::File);
  std::erase_if(files, [](const std::string& name) {
    // The length test comes first, as size() - 4 would wrap around for shorter names.
    return name.size() < 4 || UpperCaseAscii(name.substr(name.size() - 4)) != ".TXT";
  });
  return files;
}

}  // namespace glenvor
