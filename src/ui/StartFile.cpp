/*
 * Turns the window program's arguments into one record and does the disk work that a start file or
 * a new sample folder calls for. Usage errors are not thrown but kept in the record, so a caller
 * has to look at Error before acting on the rest. The path check and the folder copy throw
 * FileError instead, while a sample that is not found is an empty optional. Nothing is remembered
 * between calls.
 */
#include "ui/StartFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "util/Files.h"
#include "util/Paths.h"

namespace glenvor {

WindowArguments ParseWindowArguments(const std::vector<std::string>& args) {
  WindowArguments result;
  // Keeps the first error only, so a later one cannot hide the cause.
  auto fail = [&result](const std::string& error) {
    if (result.Error.empty()) result.Error = error;
  };
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // Only the first "--" ends the options; a second one is taken as FILE.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      result.Help = true;
    } else if (!optionsEnded && arg == "--version") {
      result.Version = true;
    } else if (!optionsEnded && arg == "--new-folder") {
      // Set but empty stands for the default folder, as opposed to an option that was not given.
      result.NewFolder = "";
    } else if (!optionsEnded && arg.rfind("--new-folder=", 0) == 0) {
      // "--new-folder=" is 13 characters long, so "--new-folder=/tmp/x" leaves "/tmp/x".
      result.NewFolder = arg.substr(13);
      if (result.NewFolder->empty()) fail("--new-folder= needs a folder");
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      fail("unknown option " + arg);
    } else if (result.File) {
      fail("only one FILE can be given");
    } else {
      result.File = arg;
    }
  }
  // Tested after the loop because the two may come in either order.
  if (result.File && result.NewFolder) fail("FILE and --new-folder cannot be combined");
  return result;
}

std::string StartFilePath(const std::string& arg, const std::string& workingFolder) {
  if (!arg.empty() && arg[0] == '/') return arg;
  return JoinPath(workingFolder, arg);
}

void CheckStartFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw FileError::CannotOpen(path, std::strerror(errno));
  // A successful stat sets no errno, so the system's words for a folder are asked for by EISDIR.
  if (S_ISDIR(st.st_mode)) throw FileError::CannotOpen(path, std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) throw FileError::CannotOpen(path, "not a regular file");
  if (::access(path.c_str(), R_OK) != 0) throw FileError::CannotOpen(path, std::strerror(errno));
}

std::optional<std::string> SampleFolder(const std::string& programDir,
                                        const std::string& buildExamples) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With a program folder of /opt/glenvor/bin this is /opt/glenvor/share/glenvor/examples once the
  // ".." is resolved.
  const fs::path installed = fs::path(programDir) / ".." / "share" / "glenvor" / "examples";
  if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string();
  if (!buildExamples.empty() && fs::is_directory(buildExamples, ec)) return buildExamples;
  return std::nullopt;
}

void CopySampleFolder(const std::string& sample, const std::string& target) {
  namespace fs = std::filesystem;
  // The message keeps the system's words in brackets, as the window shows
  // what() alone; the errno rides along for glenvor-build's callers.
  const auto fail = [](const std::string& what, const std::error_code& ec) {
    return FileError(what + " (" + ec.message() + ")", ec.value());
  };
  std::error_code ec;
  fs::create_directories(target, ec);
  // The error code is tested, not the return value, which is false also when the folder was
  // already there.
  if (ec) throw fail("Cannot make folder " + target, ec);
  if (!fs::is_directory(target))
    throw FileError("Cannot make folder " + target + " (not a folder)", ENOTDIR);
  fs::directory_iterator it(sample, ec);
  if (ec) throw fail("Cannot read folder " + sample, ec);
  for (const fs::directory_entry& entry : it) {
    // Subfolders are passed over, and so is an entry whose type cannot be read.
    if (!entry.is_regular_file(ec)) continue;
    const fs::path to = fs::path(target) / entry.path().filename();
    fs::copy_file(entry.path(), to, fs::copy_options::skip_existing, ec);
    if (ec) throw fail("Cannot copy " + entry.path().string(), ec);
  }
}

}  // namespace glenvor
