#pragma once
// Typed values by key: what the options of a source file are read from and
// stored in. The settings store implements it; a run without a window may
// pass any store.

#include <cstdint>
#include <string>

namespace glenvor {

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
