#include "settings/SettingsLocation.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "util/AtomicFile.h"
#include "util/Files.h"
#include "util/Paths.h"

namespace glenvor {

namespace {

class SystemFacts : public SettingsFacts {
 public:
  bool FileExists(const std::string& path) const override { return glenvor::FileExists(path); }
  bool CanRead(const std::string& path) const override { return ::access(path.c_str(), R_OK) == 0; }
  bool CanWrite(const std::string& path) const override {
    struct stat st {};
    // A folder takes new files only when it can be searched as well.
    const int mode = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? W_OK | X_OK : W_OK;
    return ::access(path.c_str(), mode) == 0;
  }
  std::string Environment(const std::string& name) const override {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
  }
  std::string UserDatabaseHome() const override {
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> scratch(16384);
    if (::getpwuid_r(::getuid(), &pw, scratch.data(), scratch.size(), &found) != 0 || !found ||
        !pw.pw_dir)
      return {};
    return pw.pw_dir;
  }
};

// The folder part of a path for the system's checks: "." for a bare name.
std::string FolderForChecks(const std::string& path) {
  const std::string folder = FolderOf(path);
  return folder.empty() ? "." : folder;
}

[[noreturn]] void FailToCreate(const std::string& path, int error) {
  throw FileError::CannotCreate(path, std::strerror(error));
}

// Makes the missing folders of `folder`, private to the user as the
// configuration folders are.
void MakeFolders(const std::string& folder, const std::string& forFile) {
  for (std::size_t end = folder.find('/', 1); end != std::string::npos;
       end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    struct stat st {};
    if (::stat(part.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) FailToCreate(forFile, errno);
  }
}

// The last resort for a file whose folder takes no new file. Only a
// regular file is rewritten, and the room the new text needs is taken
// before a byte of the file changes, so a full disk leaves it as it was;
// a failure after that (an I/O error) can still leave it half written, so
// this is used only when replacing the file whole is impossible.
void RewriteInPlace(const std::string& path, const std::string& text) {
  const auto notRegular = [&path] { throw FileError::CannotCreate(path, kNotRegularFile); };
  // A link is followed by the rule for folders others may write, and read
  // once: a link swapped in at its end meanwhile is not followed.
  const std::optional<std::string> file = FollowableTarget(path);
  if (!file) throw FileError::CannotCreate(path, kForeignLink);
  struct stat st {};
  if (::stat(file->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) notRegular();
  // Without waiting, should a FIFO have taken the file's place meanwhile.
  const int fd = ::open(file->c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) FailToCreate(path, errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    notRegular();
  }
  int error = 0;
  const auto size = static_cast<off_t>(text.size());
  if (size > 0 && ::fallocate(fd, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    error = errno;
  if (error == 0) error = WriteAll(fd, text);
  // The old text's tail, where it was longer, goes only now.
  if (error == 0 && ::ftruncate(fd, size) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) FailToCreate(path, error);
}

// A folder spelled one way: no "." or ".." steps, no doubled or trailing
// "/".
std::string CleanFolder(const std::string& folder) {
  std::string clean = std::filesystem::path(folder).lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

}  // namespace

std::string InstalledProgramFolder() {
  // The program's path has its links resolved; so must the folder's.
  std::error_code error;
  const auto real = std::filesystem::canonical(GLENVOR_INSTALLED_BINDIR, error);
  return error ? std::string(GLENVOR_INSTALLED_BINDIR) : real.string();
}

bool IsInstalledCopy(const std::string& programPath, const std::string& installedFolder) {
  if (programPath.empty() || installedFolder.empty() || installedFolder[0] != '/') return false;
  return CleanFolder(FolderOf(programPath)) == CleanFolder(installedFolder);
}

const SettingsFacts& SystemSettingsFacts() {
  static const SystemFacts facts;
  return facts;
}

std::string UserSettingsPath(const SettingsFacts& facts) {
  std::string config = facts.Environment("XDG_CONFIG_HOME");
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  if (config.empty() || config[0] != '/') {
    std::string home = facts.Environment("HOME");
    if (home.empty()) home = facts.UserDatabaseHome();
    if (home.empty()) return {};
    config = JoinPath(home, ".config");
  }
  return JoinPath(JoinPath(config, "glenvor"), "glenvor.conf");
}

SettingsFiles LocateSettings(const std::string& programPath, const SettingsFacts& facts,
                             const std::string& installedFolder) {
  const std::string beside = ChangeFileExt(programPath, ".conf");
  const std::string user = UserSettingsPath(facts);
  SettingsFiles files;
  if (IsInstalledCopy(programPath, installedFolder)) {
    files = OneSettingsFile(user);
  } else {
    const bool besideExists = facts.FileExists(beside);
    files = OneSettingsFile(beside);
    // Without a home folder there is nowhere else: the save says why it fails.
    if (!(besideExists && facts.CanWrite(beside)) && !facts.CanWrite(FolderForChecks(beside)) &&
        !user.empty()) {
      files = OneSettingsFile(user);
      if (!facts.FileExists(user) && besideExists && facts.CanRead(beside)) files.ReadFrom = beside;
    }
  }
  if (files.SaveTo.empty()) return files;
  files.CreateFolder = files.SaveTo == user;
  files.InPlace = facts.FileExists(files.SaveTo) && facts.CanWrite(files.SaveTo) &&
                  !facts.CanWrite(FolderForChecks(files.SaveTo));
  return files;
}

void WriteSettingsFile(const SettingsFiles& files, const std::string& text) {
  if (files.SaveTo.empty())
    throw FileError("Cannot create the settings file (the user has no home folder)", 0);
  if (files.CreateFolder) MakeFolders(FolderOf(files.SaveTo), files.SaveTo);
  if (files.InPlace) {
    RewriteInPlace(files.SaveTo, text);
    return;
  }
  AtomicFile file(files.SaveTo);
  file.Append(text);
  file.Commit();
}

}  // namespace glenvor
