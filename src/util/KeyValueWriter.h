#pragma once
// The two typed writers a build needs to remember a file's options. The
// settings store implements it; a run without a window may pass any store.

#include <cstdint>
#include <string>

namespace glenvor {

class KeyValueWriter {
 public:
  virtual ~KeyValueWriter() = default;
  virtual void WriteInteger(const std::string& key, std::int32_t value) = 0;
  virtual void WriteBool(const std::string& key, bool value) = 0;
};

}  // namespace glenvor
