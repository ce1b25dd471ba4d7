/*
 * Cuts, replaces, converts and encodes text byte by byte, with letter case known for ASCII only.
 * The parsers answer nullopt for malformed input instead of throwing, and StrToIntDef turns that
 * into the caller's fallback. NameInMessage and MessageText work as a pair: the first puts
 * kNameBar in place of each bar in a name, the second turns it back into a bar for showing.
 */
#include "util/TextUtil.h"

#include <cctype>

namespace glenvor {

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Cuts at the first separator: "a,b,c" returns "a" and leaves "b,c". Without a match, or with an
// empty separator, the whole text is returned and text is left empty. A loop that runs until text
// is empty therefore ends, but sees no empty last field: "a," also leaves nothing.
std::string SplitOff(std::string& text, std::string_view separator) {
  if (text.empty()) return {};
  std::string head;
  const std::size_t p = separator.empty() ? std::string::npos : text.find(separator);
  if (p == std::string::npos) {
    head.swap(text);
    return head;
  }
  head = text.substr(0, p);
  text.erase(0, p + separator.size());
  return head;
}

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
  if (text.empty()) return {};
  if (pattern.empty()) return std::string(text);
  std::string result;
  std::size_t from = 0;
  std::size_t p = text.find(pattern);
  if (p == std::string_view::npos) return std::string(text);
  result.reserve(text.size());
  while (p != std::string_view::npos) {
    result.append(text.data() + from, p - from);
    result.append(replacement);
    from = p + pattern.size();
    // The search goes on in the source after the match, so replacements are not searched and
    // matches don't overlap: "aaa" with "aa" replaced by "b" gives "ba".
    p = text.find(pattern, from);
  }
  result.append(text.data() + from, text.size() - from);
  return result;
}

// Red sits in the low byte of a Color, so 0x0000FF gives "FF0000".
std::string ColorToHtml(Color colour) {
  static const char digits[] = "0123456789ABCDEF";
  const unsigned red = colour & 0xFFu;
  const unsigned green = (colour >> 8) & 0xFFu;
  const unsigned blue = (colour >> 16) & 0xFFu;
  const unsigned char bytes[3] = {static_cast<unsigned char>(red),
                                  static_cast<unsigned char>(green),
                                  static_cast<unsigned char>(blue)};
  std::string out(6, '0');
  for (std::size_t i = 0; i < 3; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 0xF];
  }
  return out;
}

// Reverses ColorToHtml, with '#' optional and digits in either case: "#123456" gives 0x563412.
std::optional<Color> ParseHtmlColour(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  Color colour = 0;
  // RR GG BB go to the low, middle and high byte.
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    colour |= static_cast<Color>(high * 16 + low) << (8 * i);
  }
  return colour;
}

// Drops control characters as well as blanks at both ends. The unsigned casts matter: where char
// is signed, bytes from 128 up, as in UTF-8 letters, would count as negative and be trimmed.
std::string Trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return std::string(text.substr(b, e - b));
}

// Skips leading blanks only; a trailing blank makes the text invalid, as does a sign before a
// hexadecimal number.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return std::nullopt;

  // Hexadecimal: '$', 'x', 'X', "0x" or "0X", then one to eight digits.
  std::size_t hexStart = std::string_view::npos;
  if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
    hexStart = i + 1;
  } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hexStart = i + 2;
  }
  if (hexStart != std::string_view::npos) {
    const std::size_t n = text.size() - hexStart;
    if (n < 1 || n > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = hexStart; k < text.size(); ++k) {
      const int d = HexValue(text[k]);
      if (d < 0) return std::nullopt;
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    // Eight digits fill all 32 bits, so "$FFFFFFFF" gives -1.
    return static_cast<std::int32_t>(v);
  }

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Stopping here keeps v from overflowing however many digits follow. 2147483648 itself must
    // pass, since with a minus it is the lowest int32; the check after the sign refuses it without
    // one.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
  const auto v = ParseInt32(text);
  return v ? *v : fallback;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string UpperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Bytes other than a to z must match exactly, so accented letters are equal only in the same case.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string NameInMessage(std::string_view name) {
  std::string text(name);
  for (char& c : text)
    if (c == '|') c = kNameBar;
  return text;
}

std::string MessageText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (c == kNameBar) c = '|';
  return shown;
}

std::string PercentEncoded(std::string_view text, std::string_view alsoKept) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that byte 0xE9 splits into 14 and 9 and gives "%E9"; a negative char would
    // index before kHex.
    const auto byte = static_cast<unsigned char>(c);
    // '%' is encoded too, as "%25", unless alsoKept holds it, so encoding a text twice changes it
    // again.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || alsoKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace glenvor
