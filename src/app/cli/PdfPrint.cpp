#include "app/cli/PdfPrint.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/cli/Process.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/TempFiles.h"

namespace glenvor::cli {

namespace {

// A folder made for one print and removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/glenvor-pdf-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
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
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : absolutePath) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
        std::strchr("-._~/", c)) {
      url += c;
    } else {
      url += '%';
      url += kHex[b >> 4];
      url += kHex[b & 15];
    }
  }
  return url;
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
