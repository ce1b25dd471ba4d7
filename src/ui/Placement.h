#pragma once
// Where the main window stands on a screen, and how a long page path fits
// on the Create button; plain arithmetic, checked without a screen.

#include <functional>
#include <string>

namespace glenvor {

struct ScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// `window` moved as little as possible to stand wholly inside `area`; a
// window larger than the area keeps its top-left corner in it.
ScreenRect WhollyVisible(const ScreenRect& window, const ScreenRect& area);

// `word` followed by `path`, the path shortened in its middle ("...") until
// the whole is at most `maxWidth` wide as `width` measures it; the word and
// the path's file name stay whole. Never cuts inside a UTF-8 character.
std::string ElidedPathCaption(const std::string& word, const std::string& path, int maxWidth,
                              const std::function<int(const std::string&)>& width);

}  // namespace glenvor
