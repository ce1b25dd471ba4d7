/*
 * Derives a source's page path and base name, and carries its options to and from the settings
 * store. Reading and writing build their keys through the same four helpers, the base name
 * followed by a fixed suffix, so what one stores the other finds. The base name is checked before
 * the first write, so a refused one leaves no partial set.
 */
#include "builder/PresentationOptions.h"

#include <cstdint>

#include "util/Paths.h"
#include "util/SettingsKeys.h"

namespace glenvor {

namespace {

std::string ShowAllKey(const std::string& base) { return base + keys::kShowAll; }
std::string AutoKey(const std::string& base) { return base + keys::kAuto; }
std::string TabColorKey(const std::string& base) { return base + keys::kTabClr; }
std::string SlideColorKey(const std::string& base) { return base + keys::kSlideClr; }

void ReadColor(KeyValueStore& store, const std::string& key, Color& colour) {
  // -1 marks a missing entry: a negative result leaves the caller's colour untouched.
  if (const std::int32_t v = store.ReadIntegerDef(key, -1); v >= 0) colour = static_cast<Color>(v);
}

}  // namespace

std::string PagePath(const std::string& sourcePath) { return ChangeFileExt(sourcePath, ".htm"); }

std::string BaseNameOf(const std::string& sourcePath) {
  std::string name = ExtractFileName(sourcePath);
  return SplitOff(name, ".");
}

PresentationOptions ReadFileOptions(KeyValueStore& store, const std::string& baseName,
                                    PresentationOptions current) {
  // Unlike the colours, the toggles in `current` never survive: with nothing stored, both become
  // false.
  current.ShowAll = store.ReadBool(ShowAllKey(baseName));
  current.Auto = store.ReadBool(AutoKey(baseName));
  ReadColor(store, TabColorKey(baseName), current.TabColor);
  ReadColor(store, SlideColorKey(baseName), current.SlideColor);
  return current;
}

bool WriteFileOptions(KeyValueStore& store, const std::string& baseName,
                      const PresentationOptions& options) {
  // The suffixes are storable: the base name decides.
  if (!IsStorableKey(baseName)) return false;
  store.WriteBool(ShowAllKey(baseName), options.ShowAll);
  store.WriteBool(AutoKey(baseName), options.Auto);
  store.WriteInteger(TabColorKey(baseName), static_cast<std::int32_t>(options.TabColor));
  store.WriteInteger(SlideColorKey(baseName), static_cast<std::int32_t>(options.SlideColor));
  return true;
}

}  // namespace glenvor
