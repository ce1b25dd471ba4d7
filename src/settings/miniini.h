#pragma once
// The settings store: a text file of name=value lines, read once, changed
// in memory through typed readers and writers, written back when a value
// really changed.

#include <cstdint>
#include <functional>
#include <string>

#include "util/KeyValueWriter.h"
#include "util/LineList.h"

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

class TMiniIni : public LineList, public KeyValueWriter {
 public:
  // Shows the missing-file warning (the Information dialog in the window
  // program, standard error in the command-line builder).
  using InfoCallback = std::function<void(const std::string& message)>;

  explicit TMiniIni(const std::string& fileName, InfoCallback showInfo = {});
  TMiniIni(const std::string& fileName, const std::string& keySuffix,
           InfoCallback showInfo = {});
  ~TMiniIni() override;

  const std::string& name() const { return name_; }
  bool Loaded = false;
  bool Changed = false;
  bool MarkedKey = false;
  std::string KeySuffix;

  void Load();
  void Save();

  std::string ExpandKey(const std::string& key);
  virtual std::string ReadString(const std::string& key);
  virtual void WriteString(const std::string& key, const std::string& value);
  void WriteInteger(const std::string& key, std::int32_t value) override;
  virtual void WriteDateTime(const std::string& key, double dateTime);
  void WriteBool(const std::string& key, bool value) override;
  virtual void WriteRect(const std::string& key, const TRect& rect);

  std::int32_t ReadInteger(const std::string& key);
  std::int32_t ReadIntegerDef(const std::string& key, std::int32_t fallback);
  bool ReadBool(const std::string& key);
  TRect ReadRect(const std::string& key);

  void RestoreBounds(BoundsTarget& control);
  void StoreBounds(const BoundsTarget& control);

 private:
  std::string name_;
};

}  // namespace glenvor
