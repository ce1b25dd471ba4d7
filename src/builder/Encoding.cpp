#include "builder/Encoding.h"

#include <cstdint>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glenvor {

namespace {

// The character at `p` (before `end`) checked: the byte after it, or null
// when it is not well-formed. The lead byte gives the number of
// continuation bytes and the range of the first of them, which rules out
// overlong forms, surrogates and values above U+10FFFF.
const unsigned char* NextChar(const unsigned char* p, const unsigned char* end) {
  const unsigned lead = *p;
  if (lead < 0x80) return p + 1;
  int more;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return nullptr;
  }
  if (end - p <= more || p[1] < low || p[1] > high) return nullptr;
  for (int i = 2; i <= more; ++i)
    if ((p[i] & 0xC0) != 0x80) return nullptr;
  return p + more + 1;
}

#if defined(__SSE2__)
// Sixteen bytes at a time for what most text holds, ASCII and two-byte
// characters (Latin scripts): every lead byte C2..DF must be followed by a
// continuation byte 80..BF and every continuation byte must follow one.
// Goes from `p`, the start of a character, until a block holds other
// bytes; returns the start of the character there, `end` when all is
// checked, or null for a fault. Bytes from `begin` on may be read again.
const unsigned char* CheckTwoByteBlocks(const unsigned char* begin, const unsigned char* p,
                                        const unsigned char* end) {
  // Signed compares: the bytes 80..FF are -128..-1.
  const __m128i belowLeads = _mm_set1_epi8(static_cast<char>(0xC1));
  const __m128i aboveLeads = _mm_set1_epi8(static_cast<char>(0xE0));
  const __m128i aboveConts = _mm_set1_epi8(static_cast<char>(0xC0));
  struct Bits {
    unsigned highs, leads, conts;
  };
  const auto bitsAt = [&](const unsigned char* at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
    return Bits{mask(x),
                mask(_mm_and_si128(_mm_cmpgt_epi8(x, belowLeads), _mm_cmplt_epi8(x, aboveLeads))),
                mask(_mm_cmplt_epi8(x, aboveConts))};
  };
  unsigned carry = 0;  // the block before ended in a lead byte
  for (; end - p >= 16; p += 16) {
    if (!carry && !_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))))
      continue;
    const Bits b = bitsAt(p);
    if ((b.leads | b.conts) != b.highs) return p - carry;
    if ((((b.leads << 1) | carry) & 0xFFFFu) != b.conts) return nullptr;
    carry = b.leads >> 15;
  }
  p -= carry;
  if (p == end || end - begin < 16) return p;
  // The last sixteen bytes, without those already looked at; a lead byte
  // may not end them.
  const unsigned char* const last = end - 16;
  const unsigned keep = 0xFFFFu & (~0u << (p - last));
  const Bits b = bitsAt(last);
  const unsigned leads = b.leads & keep;
  const unsigned conts = b.conts & keep;
  if ((leads | conts) != (b.highs & keep)) return p;
  return (((leads << 1) & 0xFFFFu) != conts || (leads >> 15)) ? nullptr : end;
}
#endif

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return lower;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// True when the (lower-case) tag text holds charset=utf-8 or charset=utf8,
// with or without quotes and blanks around the '='.
bool TagDeclaresUtf8(std::string_view tag) {
  constexpr std::string_view kCharset = "charset";
  for (std::size_t at = tag.find(kCharset); at != std::string_view::npos;
       at = tag.find(kCharset, at + 1)) {
    std::size_t p = at + kCharset.size();
    const auto skipBlanks = [&] {
      while (p < tag.size() &&
             (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\r' || tag[p] == '\n'))
        ++p;
    };
    skipBlanks();
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    skipBlanks();
    if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) ++p;
    for (const std::string_view name : {"utf-8", "utf8"}) {
      const std::size_t after = p + name.size();
      if (tag.substr(p, name.size()) == name && (after == tag.size() || !IsNameChar(tag[after])))
        return true;
    }
  }
  return false;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const unsigned char* p = begin;
  for (;;) {
#if defined(__SSE2__)
    p = CheckTwoByteBlocks(begin, p, end);
    if (!p) return false;
    // Character by character through the block the fast check left, or
    // through a short text.
    const unsigned char* const stop = end - p >= 16 ? p + 16 : end;
#else
    const unsigned char* const stop = end;
#endif
    while (p < stop) {
      std::uint64_t x;
      if (stop - p >= 8 && (std::memcpy(&x, p, 8), !(x & 0x8080808080808080ull))) {
        p += 8;
        continue;
      }
      if (!(p = NextChar(p, end))) return false;
    }
    if (p == end) return true;
  }
}

bool DeclaresUtf8(std::string_view html) {
  const std::string lower = AsciiLower(html);
  for (std::size_t open = lower.find("<meta"); open != std::string::npos;
       open = lower.find("<meta", open + 1)) {
    if (open + 5 < lower.size() && IsNameChar(lower[open + 5])) continue;  // <metadata>
    const std::size_t close = lower.find('>', open);
    const std::string_view tag =
        std::string_view(lower).substr(open, close == std::string::npos ? close : close - open);
    if (TagDeclaresUtf8(tag)) return true;
  }
  return false;
}

}  // namespace glenvor
