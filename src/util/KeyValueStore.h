#pragma once
// Typed values by key: what the options of a source file are read from and
// stored in. The settings store implements it; a run without a window may
// pass any store.

#include <cstdint>
#include <string>
#include <string_view>

namespace glenvor {

// What a store can hold: a settings file keeps a key and its value on one
// line, the key ended by its first "=", so a text holding a line break, or a
// key holding "=", would not read back as it was written. A store writes
// neither.
inline bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}
inline bool IsStorableKey(std::string_view key) {
  return !HoldsLineBreak(key) && key.find('=') == std::string_view::npos;
}
inline bool IsStorableValue(std::string_view value) { return !HoldsLineBreak(value); }

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // True only for a stored "TRUE".
  virtual bool ReadBool(const std::string& key) = 0;
  // The stored integer; `fallback` when none is stored or it reads as 0.
  virtual std::int32_t ReadIntegerDef(const std::string& key, std::int32_t fallback) = 0;
  virtual void WriteBool(const std::string& key, bool value) = 0;
  virtual void WriteInteger(const std::string& key, std::int32_t value) = 0;
};

}  // namespace glenvor
