#pragma once
// The four options of a source file, and where they live: in the settings
// under keys that begin with the file's base name, so files that share a
// base name ('talk.txt', 'talk.old.txt') share their options.

#include <string>

#include "util/KeyValueStore.h"
#include "util/TextUtil.h"

namespace glenvor {

inline constexpr Color DefaultTabColor = 0x00DFDFDF;    // light grey, DFDFDF
inline constexpr Color DefaultSlideColor = 0x00BFFFFF;  // pale yellow, FFFFBF

struct PresentationOptions {
  bool ShowAll = false;
  bool Auto = false;
  Color TabColor = DefaultTabColor;
  Color SlideColor = DefaultSlideColor;
};

// The page of a source: its path with the extension ".htm".
std::string PagePath(const std::string& sourcePath);

// The base name of a source: its file name up to the first '.'.
std::string BaseNameOf(const std::string& sourcePath);

// The options stored for `baseName`, over `current`: each toggle is on
// only when stored as "TRUE"; each colour is taken when one of 0 or more is
// stored (a stored 0 reads as none) and otherwise stays as in `current`.
PresentationOptions ReadFileOptions(KeyValueStore& store, const std::string& baseName,
                                    PresentationOptions current = {});

// Stores the options for `baseName`: Show All, Auto, tab colour, slide
// colour, in this order. A base name holding a line break or "=" makes keys
// that no settings file can hold (an "=" would end the name early): nothing
// is stored and the result is false.
bool WriteFileOptions(KeyValueStore& store, const std::string& baseName,
                      const PresentationOptions& options);

}  // namespace glenvor
