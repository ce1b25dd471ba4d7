#pragma once
// Where the window program keeps its settings. A copy in a folder of the
// user's own keeps them beside the program, as it always did; an installed
// copy keeps them in the user's configuration folder and never writes
// beside itself, root included.

#include <string>

namespace glenvor {

// What the rule asks of the system.
class SettingsFacts {
 public:
  virtual ~SettingsFacts() = default;
  // A regular file (or a link to one) exists at `path`.
  virtual bool FileExists(const std::string& path) const = 0;
  virtual bool CanRead(const std::string& path) const = 0;
  // The file at `path` can be written, or files can be made in the folder
  // at `path`.
  virtual bool CanWrite(const std::string& path) const = 0;
  // An environment variable; empty when it is not set.
  virtual std::string Environment(const std::string& name) const = 0;
  // The user's home folder from the user database, for HOME unset.
  virtual std::string UserDatabaseHome() const = 0;
};

// The running system: access(2), the environment and the user database.
const SettingsFacts& SystemSettingsFacts();

// The file a settings store reads and the one it saves to.
struct SettingsFiles {
  std::string ReadFrom;       // read at the start when it exists
  std::string SaveTo;         // written by every save
  bool CreateFolder = false;  // SaveTo's missing folders are made by the first save
  bool InPlace = false;       // SaveTo's folder cannot be written: the file is rewritten in place
  bool operator==(const SettingsFiles&) const = default;
};

// The same file read and saved, replaced whole by every save.
inline SettingsFiles OneSettingsFile(const std::string& path) { return {path, path}; }

// The user's own settings file: $XDG_CONFIG_HOME/glenvor/glenvor.conf, with
// ~/.config for an unset or relative XDG_CONFIG_HOME; empty when the user
// has no home folder.
std::string UserSettingsPath(const SettingsFacts& facts);

// The folder this build installs its programs to (the install prefix's
// bin folder, compiled in), its links resolved when it exists.
std::string InstalledProgramFolder();

// Whether the program at `programPath` (a real path, as ProgramPath gives
// it) is an installed copy: it lies directly in `installedFolder`. The one
// place that says what "installed" means.
bool IsInstalledCopy(const std::string& programPath,
                     const std::string& installedFolder = InstalledProgramFolder());

// The settings files of the program at `programPath`:
// - an installed copy: the user's own file only; a file beside it is
//   neither read nor written (that folder is the package manager's, and a
//   file left there by an older copy run as root would start every user's
//   settings). Without a home folder SaveTo is empty and a save fails.
// - any other copy: beside the program (its path with ".conf") when that
//   file exists and can be written, or when the program's folder can be
//   written; otherwise the user's own file, which starts from the file
//   beside the program while it does not exist itself and that file can be
//   read.
SettingsFiles LocateSettings(const std::string& programPath, const SettingsFacts& facts,
                             const std::string& installedFolder = InstalledProgramFolder());

// Writes `text` to files.SaveTo as `files` asks. Throws FileError
// "Cannot create file <SaveTo> (<reason>)", and for an empty SaveTo
// "Cannot create the settings file (the user has no home folder)".
void WriteSettingsFile(const SettingsFiles& files, const std::string& text);

}  // namespace glenvor
