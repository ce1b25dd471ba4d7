#pragma once
// Where the window program keeps its settings. A portable copy keeps them
// beside the program, as it always did; an installed copy in a folder the
// user cannot write keeps them in the user's configuration folder, starting
// from the file beside the program when one can be read there.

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

// The settings files of the program at `programPath`:
// - beside the program (its path with ".conf") when that file exists and
//   can be written, or when the program's folder can be written;
// - otherwise the user's own file, which starts from the file beside the
//   program while it does not exist itself and that file can be read.
SettingsFiles LocateSettings(const std::string& programPath, const SettingsFacts& facts);

// Writes `text` to files.SaveTo as `files` asks. Throws FileError
// "Cannot create file <SaveTo> (<reason>)".
void WriteSettingsFile(const SettingsFiles& files, const std::string& text);

}  // namespace glenvor
