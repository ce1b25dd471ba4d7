#pragma once
// Which ASCII bytes browsers read as the second byte of a character in the
// double-byte charsets, by lead byte. Made once by running the browsers' own
// decoder, new TextDecoder(charset).decode(Uint8Array.of(lead, byte)), in
// Chromium 156 and Firefox ESR 153 for every lead byte 0x81..0xFE: a lead
// is listed when the two bytes give one character rather than U+FFFD and
// the byte on its own. Both browsers agree (they follow the WHATWG Encoding
// Standard's index tables; the codecs of glibc, Python and Node's ICU do
// not quite). tests/e2e/charset-test.js compares these lists with the
// browsers, so it reads them from this file: keep one list per line in
// this form.

namespace glenvor::charset_tables {

// Bytes first..last, both included.
struct ByteRange {
  unsigned char First;
  unsigned char Last;
};

// clang-format off
// Lead bytes: the byte after one is read with it.
inline constexpr ByteRange kShiftJisLead[] = {{0x81, 0x9F}, {0xE0, 0xFC}};
inline constexpr ByteRange kBig5Lead[] = {{0x81, 0xFE}};
inline constexpr ByteRange kGb18030Lead[] = {{0x81, 0xFE}};

// Lead bytes whose pair with 0x5C (the backslash) is one character.
inline constexpr ByteRange kShiftJisBackslash[] = {{0x81, 0x81}, {0x83, 0x84}, {0x87, 0x87}, {0x89, 0x9F}, {0xE0, 0xEA}, {0xED, 0xEE}, {0xF0, 0xFB}};
inline constexpr ByteRange kBig5Backslash[] = {{0x87, 0xFE}};
inline constexpr ByteRange kGb18030Backslash[] = {{0x81, 0xFE}};

// Lead bytes whose pair with 0x40 ('@', which begins "@TITLE@") is one
// character.
inline constexpr ByteRange kShiftJisAt[] = {{0x81, 0x81}, {0x83, 0x84}, {0x87, 0x87}, {0x89, 0x9F}, {0xE0, 0xEA}, {0xED, 0xEE}, {0xF0, 0xFC}};
inline constexpr ByteRange kBig5At[] = {{0x87, 0xFE}};
inline constexpr ByteRange kGb18030At[] = {{0x81, 0xFE}};
// clang-format on

}  // namespace glenvor::charset_tables
