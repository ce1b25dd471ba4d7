#pragma once
// The settings store: a text file of name=value lines, read once, changed
// in memory through typed readers and writers, written back when a value
// really changed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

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
class TMiniIni : public LineList, public KeyValueStore {
 public:
  // Shows the missing-file warning (the Information dialog in the window
  // program, standard error in the command-line builder).
  using InfoCallback = std::function<void(const std::string& message)>;

  // An empty file name is the program's own settings file (LocateSettings).
  explicit TMiniIni(const std::string& fileName, InfoCallback showInfo = {});
  TMiniIni(const std::string& fileName, const std::string& keySuffix, InfoCallback showInfo = {});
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
  // (WriteSettingsFile). Throws FileError.
  void Save();

  std::string ExpandKey(const std::string& key);
  virtual std::string ReadString(const std::string& key);
  // A key or a value holding CR or LF is not stored: it would write lines
  // of its own into the file.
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
  // Index of the first line whose name equals key ignoring ASCII case.
  std::ptrdiff_t IndexOfName(const std::string& key) const;
  std::string RawValue(std::ptrdiff_t index) const;
  void SetRawValue(const std::string& key, std::ptrdiff_t index, const std::string& raw);

  SettingsFiles files_;
};

}  // namespace glenvor
