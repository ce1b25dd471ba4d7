#pragma once
// What the page says about its encoding and whether a text keeps to it:
// the text reaches the page byte for byte, so a text that is not UTF-8 in
// a page that says UTF-8 shows every accented letter wrong.

#include <string_view>

namespace glenvor {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

// True when a meta tag of the HTML text declares the charset UTF-8, as
// <meta charset="utf-8"> or <meta http-equiv=... content="...; charset=utf-8">
// do, in any letter case.
bool DeclaresUtf8(std::string_view html);

}  // namespace glenvor
