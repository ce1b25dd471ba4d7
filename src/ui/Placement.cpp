#include "ui/Placement.h"

#include <algorithm>

namespace glenvor {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Moves one side's start into [areaStart, areaStart + areaLength - length],
// the area's start winning when the window is the larger.
int Within(int start, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

ScreenRect WhollyVisible(const ScreenRect& window, const ScreenRect& area) {
  ScreenRect r = window;
  r.Left = Within(window.Left, window.Width, area.Left, area.Width);
  r.Top = Within(window.Top, window.Height, area.Top, area.Height);
  return r;
}

namespace {

// `prefix`, `text` with characters taken from its middle ("..."), and
// `suffix`: the most of `text` that fits `maxWidth`, found by halving; all
// of it gone when nothing fits.
std::string MiddleElided(const std::string& prefix, const std::string& text,
                         const std::string& suffix, int maxWidth,
                         const std::function<int(const std::string&)>& width) {
  const auto keep = [&](std::size_t kept) {
    std::size_t head = (kept + 1) / 2;
    std::size_t tail = text.size() - kept / 2;
    while (head > 0 && head < text.size() && IsContinuationByte(text[head])) --head;
    while (tail < text.size() && IsContinuationByte(text[tail])) ++tail;
    return prefix + text.substr(0, head) + "..." + text.substr(tail) + suffix;
  };
  std::size_t fits = 0, over = text.size();
  while (over - fits > 1) {
    const std::size_t mid = (fits + over) / 2;
    if (width(keep(mid)) <= maxWidth)
      fits = mid;
    else
      over = mid;
  }
  return keep(fits);
}

}  // namespace

std::string ElidedPathCaption(const std::string& word, const std::string& path, int maxWidth,
                              const std::function<int(const std::string&)>& width) {
  if (width(word + path) <= maxWidth) return word + path;
  // The folder part loses characters from its middle; the file name stays
  // while it fits with the word ...
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? path.size() : slash;
  const std::string folder = path.substr(0, nameStart);
  const std::string name = path.substr(nameStart);
  std::string caption = MiddleElided(word, folder, name, maxWidth, width);
  if (width(caption) <= maxWidth) return caption;
  // ... else the name is cut too: the word is never pushed off the button.
  return MiddleElided(word, path, "", maxWidth, width);
}

}  // namespace glenvor
