// Fuzz harness of the settings store: any bytes as the settings file, then
// loads, reads, writes and a save. Checks that nothing crashes, that every
// line is loaded as it stands (a NUL is a byte like any other), that a
// written value reads back, that a key or value with a line break changes
// nothing, and that a save and a new load give the same lines, every line
// that is not a setting unchanged and in place.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "settings/miniini.h"
#include "util/LineList.h"

using namespace glenvor;

namespace {

struct Control final : BoundsTarget {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  std::string ComponentName() const override { return "fMain"; }
  std::int32_t Left() const override { return left; }
  std::int32_t Top() const override { return top; }
  std::int32_t Width() const override { return width; }
  std::int32_t Height() const override { return height; }
  void SetLeft(std::int32_t v) override { left = v; }
  void SetTop(std::int32_t v) override { top = v; }
  void SetWidth(std::int32_t v) override { width = v; }
  void SetHeight(std::int32_t v) override { height = v; }
};

Lines NotSettings(const Lines& lines) {
  Lines out;
  for (const auto& line : lines)
    if (line.find('=') == std::string::npos) out.push_back(line);
  return out;
}

void Named(TMiniIni& ini) {
  ini.UserName = [] { return std::string("alice"); };
  ini.ComputerName = [] { return std::string("box"); };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WorkFolder();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::FILE* f = std::fopen("s.conf", "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    FUZZ_CHECK(std::fclose(f) == 0);
  }
  TMiniIni ini("s.conf");
  Named(ini);
  const Lines loaded = ini.lines;
  FUZZ_CHECK(loaded == SplitLines(bytes));

  int n = 0;
  for (const auto& line : loaded) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (++n > 64) break;
    const std::string key = line.substr(0, eq);
    ini.ReadString(key);
    ini.ReadRect(key);
    ini.ReadIntegerDef(key, 1);
    ini.ReadBool(key);
    const std::string value = "v" + std::to_string(n);
    ini.WriteString(key, value);
    FUZZ_CHECK(ini.ReadString(key) == value);
    // A line break in a key or a value would write lines of its own.
    const Lines before = ini.lines;
    const bool changed = ini.Changed;
    ini.WriteString(key + "\n" + key, "x");
    ini.WriteString(key, "x\r" + value);
    FUZZ_CHECK(ini.lines == before && ini.Changed == changed);
  }
  Control c;
  ini.RestoreBounds(c);
  ini.StoreBounds(c);
  ini.Save();
  FUZZ_CHECK(!ini.Changed);

  TMiniIni again("s.conf");
  FUZZ_CHECK(again.lines == ini.lines);
  FUZZ_CHECK(NotSettings(again.lines) == NotSettings(loaded));
  return 0;
}
