#pragma once
// Small text and colour routines shared by every module. Texts are 8-bit
// byte strings: nothing here converts an encoding.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glenvor {

// A colour laid out 00BBGGRR: red in the low byte.
using Color = std::uint32_t;

// Takes the text before the first `separator` off the front of `text` and
// returns it; `text` keeps what follows the separator. Without a separator
// (or with an empty one) the whole text is returned and `text` becomes empty.
std::string SplitOff(std::string& text, std::string_view separator);

// Every non-overlapping occurrence of `pattern`, left to right, replaced.
// The inserted replacement is never searched again.
std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement);

// Six upper-case hexadecimal digits RRGGBB; bits 24 to 31 are ignored.
std::string ColorToHtml(Color colour);
// The inverse: six hexadecimal digits RRGGBB of either case, optionally
// after one '#'; nothing for any other text.
std::optional<Color> ParseHtmlColour(std::string_view text);

// Removes every character with a code from 0 to 32 from both ends.
std::string Trim(std::string_view text);

// Reads a whole text as a 32-bit signed integer: leading blanks, then either
// an optional sign and decimal digits that fit, or a hexadecimal prefix
// ('$', 'x', 'X', "0x", "0X") and one to eight hex digits giving the bit
// pattern. Anything else (a trailing blank included) gives no value.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// ParseInt32 with a fallback.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

// Decimal text of an integer: "-" for negatives, no plus sign.
std::string IntToStr(std::int64_t value);

// A '|' separates the lines of a message. A file name put into a message
// carries its own bars as kNameBar (NameInMessage), so that it is shown
// whole; whatever shows a message splits it at '|' first and then turns
// kNameBar back into '|' (MessageText).
inline constexpr char kNameBar = '\x1f';
std::string NameInMessage(std::string_view name);
std::string MessageText(std::string_view text);

// ASCII upper-casing; bytes above 127 are left alone.
std::string UpperCaseAscii(std::string_view text);

// `text` as it goes into an address: every byte but letters, digits,
// "-._~" and those in `alsoKept` percent-encoded.
std::string PercentEncoded(std::string_view text, std::string_view alsoKept = {});

// True when two texts are equal ignoring the case of ASCII letters.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace glenvor
