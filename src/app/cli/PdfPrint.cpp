#include "app/cli/PdfPrint.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/cli/Process.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/TempFiles.h"
#include "util/TextUtil.h"

namespace glenvor::cli {

namespace {

constexpr const char* kScratchPrefix = "glenvor-pdf-";
// In a scratch folder: the lock its print holds while it lives, and the
// temporary PDF it is making, so that a later print can clean up after one
// that was killed.
constexpr const char* kLockName = "lock";
constexpr const char* kPdfNoteName = "pdf";

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// Removes what prints killed outright (kill -9, a power cut) left in `tmp`:
// scratch folders of this user whose lock nobody holds any more, with the
// temporary PDF each was making. A folder whose lock file is not there yet
// belongs to a print that is starting, and is left alone.
void SweepDeadScratchFolders(const std::string& tmp) {
  DIR* dir = ::opendir(tmp.c_str());
  if (!dir) return;
  std::vector<std::string> folders;
  while (const dirent* entry = ::readdir(dir))
    if (std::string_view(entry->d_name).starts_with(kScratchPrefix))
      folders.push_back(tmp + "/" + entry->d_name);
  ::closedir(dir);
  for (const std::string& folder : folders) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    const int lock = ::open((folder + "/" + kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0) continue;
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
      std::string pdf;
      try {
        pdf = ReadFileBytes(folder + "/" + kPdfNoteName);
      } catch (const FileError&) {
      }
      if (!pdf.empty() && ::lstat(pdf.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          st.st_uid == ::geteuid())
        ::unlink(pdf.c_str());
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
    ::close(lock);
  }
}

// A folder made for one print and removed with everything in it; locked
// while it lives.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::string tmp = TemporaryFolder();
    SweepDeadScratchFolders(tmp);
    std::string pattern = tmp + "/" + kScratchPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return;
    path_ = pattern;
    // Locked under another name first: a sweep takes only a lock named
    // kLockName, and that one is held from the start.
    const std::string fresh = path_ + "/" + kLockName + ".new";
    lock_ = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0)
      ::rename(fresh.c_str(), (path_ + "/" + kLockName).c_str());
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    if (lock_ >= 0) ::close(lock_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }
  // Notes the temporary PDF being made, for a sweep after a kill.
  void NotePdf(const std::string& path) const {
    if (path_.empty()) return;
    const int fd =
        ::open((path_ + "/" + kPdfNoteName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    WriteAll(fd, path);  // a note that fails only leaves a PDF to remove by hand
    ::close(fd);
  }

 private:
  std::string path_;
  int lock_ = -1;
};

// The last non-empty line of a text, for a short reason.
std::string LastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of("\r\n \t");
  if (end == std::string::npos) return "";
  const std::size_t start = text.find_last_of('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

std::optional<std::string> FindBrowser(const std::optional<std::string>& chosen,
                                       const std::string& pathList) {
  if (chosen) return FindProgram(*chosen, pathList);
  for (const auto& name : kBrowsers)
    if (auto found = FindProgram(name, pathList)) return found;
  return std::nullopt;
}

std::string FileUrl(const std::string& absolutePath) {
  return "file://" + PercentEncoded(absolutePath, "/");
}

std::vector<std::string> BrowserCommand(const std::string& browser, const std::string& pageUrl,
                                        const std::string& pdfPath, const std::string& profileDir,
                                        bool asRoot) {
  std::vector<std::string> command = {browser, "--headless"};
  if (asRoot) command.push_back("--no-sandbox");
  for (const char* flag :
       {"--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--no-pdf-header-footer"})
    command.push_back(flag);
  command.push_back("--user-data-dir=" + profileDir);
  command.push_back("--print-to-pdf=" + pdfPath);
  command.push_back(pageUrl);
  return command;
}

void PrintToPdf(const std::string& browser, const std::string& pagePath, const std::string& pdfPath,
                int timeoutMs) {
  const ScratchFolder profile;
  if (profile.Path().empty())
    throw FileError::CannotCreate(pdfPath,
                                  std::string("no temporary folder: ") + std::strerror(errno));
  std::error_code ec;
  const std::string page = std::filesystem::absolute(pagePath, ec).string();
  // The browser writes beside the PDF's place, then the whole file moves in.
  const std::string temp = TemporaryName(FolderOf(pdfPath), ExtractFileName(pdfPath));
  const TempRegistration registration(temp);
  const std::string tempAbsolute = std::filesystem::absolute(temp, ec).string();
  profile.NotePdf(tempAbsolute);
  // What the browser says goes to a file of its own, told only on failure.
  const std::string log = profile.Path() + "/browser.log";
  std::FILE* logFile = std::fopen(log.c_str(), "w");
  // The browser's own temporary files go into the scratch folder too, so
  // that nothing of it is left in the temporary folder however it ends.
  const std::string browserTemp = profile.Path() + "/tmp";
  ::mkdir(browserTemp.c_str(), 0700);
  const pid_t pid = StartOwnedProgram(BrowserCommand(browser, FileUrl(page), tempAbsolute,
                                                     profile.Path() + "/profile", ::geteuid() == 0),
                                      logFile ? ::fileno(logFile) : -1,
                                      logFile ? ::fileno(logFile) : -1, {"TMPDIR=" + browserTemp});
  const int startError = errno;
  if (logFile) std::fclose(logFile);
  if (pid < 0) throw FileError::CannotCreate(pdfPath, browser + ": " + std::strerror(startError));

  // The browser and every helper it started have ended when this returns.
  const std::optional<int> status = WaitOwnedProgram(pid, timeoutMs);
  struct stat st {};
  const bool made = ::stat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  std::optional<std::string> failure;
  if (!status)
    failure = browser + " did not finish";
  else if (*status != 0 || !made) {
    std::string said;
    try {
      said = LastLine(ReadFileBytes(log));
    } catch (const FileError&) {
    }
    failure = browser +
              (*status != 0 ? " ended with status " + std::to_string(*status)
                            : std::string(" wrote no PDF")) +
              (said.empty() ? "" : ": " + said);
  } else if (::rename(temp.c_str(), pdfPath.c_str()) != 0) {
    failure = std::strerror(errno);
  }
  if (failure) {
    ::unlink(temp.c_str());
    throw FileError::CannotCreate(pdfPath, *failure);
  }
}

}  // namespace glenvor::cli
