#pragma once
// The settings store: a text file of name=value lines, read once, changed
// in memory through typed readers and writers, written back when a value
// really changed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/SettingsLocation.h"
#include "util/Files.h"
#include "util/KeyValueStore.h"
#include "util/LineList.h"
#include "util/System.h"

namespace glenvor {

struct TRect {
  std::int32_t Left = -1;
  std::int32_t Top = 0;
  std::int32_t Right = 600;
  std::int32_t Bottom = 300;
  bool operator==(const TRect&) const = default;
};

// A window or control whose position and size can be stored; the key is
// its component name, the store's KeySuffix and "RECT".
class BoundsTarget {
 public:
  virtual ~BoundsTarget() = default;
  virtual std::string ComponentName() const = 0;
  virtual std::int32_t Left() const = 0;
  virtual std::int32_t Top() const = 0;
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  virtual void SetLeft(std::int32_t v) = 0;
  virtual void SetTop(std::int32_t v) = 0;
  virtual void SetWidth(std::int32_t v) = 0;
  virtual void SetHeight(std::int32_t v) = 0;
};

// The path of the settings file for a file name given to TMiniIni: empty
// means the program's path with ".conf"; a name without any "." is an alias
// (its directory, "/", the program's file name with ".conf"); anything else
// is used as it stands.
std::string SettingsFilePath(const std::string& fileName, const std::string& programPath,
                             const std::function<std::string(const std::string&)>& aliasPath);

// Released with unsaved changes, the store saves itself; a failure there
// cannot leave a destructor, so it is written to standard error. An owner
// that wants to report the failure itself calls Save() before the release.
//
// Other programs may save the same file meanwhile (a second window, the
// command-line builder): a save changes only what this store wrote. Under
// the lock of the file's folder it reads the file as it is then, writes
// again every key this store wrote since it read the file or last saved,
// and replaces the file whole; lines, comments and keys of others stay.
// With no other program, the file is what writing the lines in memory
// would give. Only writes through WriteString (and the typed writers on
// it) are saved: lines changed directly in the list are not.
class TMiniIni : public LineList, public KeyValueStore {
 public:
  // Shows the missing-file warning (the Information dialog in the window
  // program, standard error in the command-line builder).
  using InfoCallback = std::function<void(const std::string& message)>;

  // An empty file name is the program's own settings file (LocateSettings).
  explicit TMiniIni(const std::string& fileName, const InfoCallback& showInfo = {});
  TMiniIni(const std::string& fileName, const std::string& keySuffix,
           const InfoCallback& showInfo = {});
  // Starts from files.ReadFrom and saves to files.SaveTo.
  explicit TMiniIni(const SettingsFiles& files, const InfoCallback& showInfo = {});
  ~TMiniIni() override;
  // One store per file: a copy would save the same file twice.
  TMiniIni(const TMiniIni&) = delete;
  TMiniIni& operator=(const TMiniIni&) = delete;

  // The file that a save writes.
  const std::string& name() const { return files_.SaveTo; }
  // The file the store was read from.
  const std::string& source() const { return files_.ReadFrom; }
  bool Loaded = false;
  bool Changed = false;
  bool MarkedKey = false;
  std::string KeySuffix;

  // Reads only a regular file (or one a link names): anything else throws
  // FileError, as OpenRegularFile does.
  void Load();
  // Replaces the file whole (AtomicFile), so a failure leaves the old file
  // as it was; only a regular file (or one a link names) is replaced, and
  // only a file whose folder takes no new file is rewritten in place
  // (WriteSettingsFile). A link that names no file is refused rather than
  // replaced by a file. Writes only when a value changed here, and only
  // when that changes the file; the lines in memory are then the file's.
  // A failed save keeps its writes for the next one. Waits at most
  // LockWait for the folder's lock (another program saving there), then
  // throws FileError "Cannot create file <name> (another program kept its
  // folder busy for N seconds)". Throws FileError.
  void Save();
  // A save of another copy of the program holds the lock for a moment; a
  // program that holds it longer, or forever, must not hang this one (a
  // quit would never end).
  std::chrono::milliseconds LockWait = std::chrono::seconds(5);

  std::string ExpandKey(const std::string& key);
  virtual std::string ReadString(const std::string& key);
  // A key or a value holding CR or LF is not stored: it would write lines
  // of its own into the file; nor is a key holding "=", which would be
  // read back as another name.
  virtual void WriteString(const std::string& key, const std::string& value);
  void WriteInteger(const std::string& key, std::int32_t value) override;
  void WriteBool(const std::string& key, bool value) override;
  virtual void WriteRect(const std::string& key, const TRect& rect);

  std::int32_t ReadInteger(const std::string& key);
  std::int32_t ReadIntegerDef(const std::string& key, std::int32_t fallback) override;
  bool ReadBool(const std::string& key) override;
  TRect ReadRect(const std::string& key);

  void RestoreBounds(BoundsTarget& control);
  void StoreBounds(const BoundsTarget& control);

  // Where the "~U~" and "~C~" markers take their names from; asked anew on
  // every expansion.
  std::function<std::string()> UserName = NetUserName;
  std::function<std::string()> ComputerName = LocalComputerName;

 private:
  void Remember(const std::string& key, const std::string& value);

  SettingsFiles files_;
  // The writes since the file was read or saved: the key as stored (its
  // markers replaced) and the value, in the order made.
  std::vector<std::pair<std::string, std::string>> written_;
};

}  // namespace glenvor
