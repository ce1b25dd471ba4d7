#include "builder/Encoding.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "builder/DoubleByteTables.h"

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

// The charset named in the (lower-case) tag text, as charset=NAME with or
// without quotes and blanks around the '='; empty when it names none.
std::string_view TagCharset(std::string_view tag) {
  constexpr std::string_view kCharset = "charset";
  for (std::size_t at = tag.find(kCharset); at != std::string_view::npos;
       at = tag.find(kCharset, at + 1)) {
    std::size_t p = at + kCharset.size();
    const auto skipBlanks = [&] {
      while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\r' ||
                                tag[p] == '\n' || tag[p] == '\f'))
        ++p;
    };
    skipBlanks();
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    skipBlanks();
    if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) ++p;
    const std::size_t end = tag.find_first_of(" \t\r\n\f;\"'>/", p);
    const std::string_view name = tag.substr(p, end == std::string_view::npos ? end : end - p);
    if (!name.empty()) return name;
  }
  return {};
}

// The labels of the WHATWG Encoding Standard, by how the escaping must
// treat them. Charsets whose every ASCII byte stands for itself: UTF-8;
// UTF-16, which browsers read as UTF-8 when a meta tag names it;
// x-user-defined (read as windows-1252); the single-byte charsets; EUC-JP
// and EUC-KR, in which no ASCII byte is ever a second byte.
constexpr std::string_view kUtf8Labels =
    "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8";
constexpr std::string_view kByteWiseLabels =
    "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8 unicodefffe "
    "utf-16be csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le "
    "x-user-defined 866 cp866 csibm866 ibm866 csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 "
    "iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2 csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 "
    "iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3 csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 "
    "iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4 csisolatincyrillic cyrillic iso-8859-5 "
    "iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988 arabic asmo-708 csiso88596e "
    "csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e iso-8859-6-i iso-ir-127 "
    "iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987 csisolatingreek ecma-118 elot_928 greek "
    "greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 iso_8859-7 iso_8859-7:1987 sun_eu_greek "
    "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 "
    "iso_8859-8 iso_8859-8:1988 visual csiso88598i iso-8859-8-i logical csisolatin6 iso-8859-10 "
    "iso-ir-157 iso8859-10 iso885910 l6 latin6 iso-8859-13 iso8859-13 iso885913 iso-8859-14 "
    "iso8859-14 iso885914 csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9 "
    "iso-8859-16 cskoi8r koi koi8 koi8-r koi8_r koi8-ru koi8-u csmacintosh mac macintosh "
    "x-mac-roman dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874 cp1250 "
    "windows-1250 x-cp1250 cp1251 windows-1251 x-cp1251 ansi_x3.4-1968 ascii cp1252 cp819 "
    "csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1 iso_8859-1:1987 l1 "
    "latin1 us-ascii windows-1252 x-cp1252 cp1253 windows-1253 x-cp1253 cp1254 csisolatin5 "
    "iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 windows-1254 "
    "x-cp1254 cp1255 windows-1255 x-cp1255 cp1256 windows-1256 x-cp1256 cp1257 windows-1257 "
    "x-cp1257 cp1258 windows-1258 x-cp1258 x-mac-cyrillic x-mac-ukrainian cseucpkdfmtjapanese "
    "euc-jp x-euc-jp cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 "
    "ks_c_5601-1989 ksc5601 ksc_5601 windows-949";
constexpr std::string_view kShiftJisLabels =
    "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis";
constexpr std::string_view kBig5Labels = "big5 big5-hkscs cn-big5 csbig5 x-x-big5";
// GBK's labels: browsers read them all as GB18030.
constexpr std::string_view kGb18030Labels =
    "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk gb18030";
// ISO-2022-JP, and those browsers show as a single U+FFFD.
constexpr std::string_view kStatefulLabels =
    "csiso2022jp iso-2022-jp csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr "
    "replacement";

struct LabelGroup {
  std::string_view Names;  // separated by blanks
  TextCharset Text;
  CharsetDoubt Doubt;
};

constexpr LabelGroup kLabelGroups[] = {
    {kByteWiseLabels, TextCharset::ByteWise, CharsetDoubt::None},
    {kShiftJisLabels, TextCharset::ShiftJis, CharsetDoubt::None},
    {kBig5Labels, TextCharset::Big5, CharsetDoubt::None},
    {kGb18030Labels, TextCharset::Gb18030, CharsetDoubt::None},
    {kStatefulLabels, TextCharset::ByteWise, CharsetDoubt::Stateful},
};

bool InRanges(std::span<const charset_tables::ByteRange> ranges, unsigned char byte) {
  for (const charset_tables::ByteRange& r : ranges)
    if (byte >= r.First && byte <= r.Last) return true;
  return false;
}

// The charset named by the first meta tag of `html` that names one, in
// lower case; empty when none does.
std::string FirstMetaCharset(std::string_view html) {
  const std::string lower = AsciiLower(html);
  for (std::size_t open = lower.find("<meta"); open != std::string::npos;
       open = lower.find("<meta", open + 1)) {
    if (open + 5 < lower.size() && IsNameChar(lower[open + 5])) continue;  // <metadata>
    const std::size_t close = lower.find('>', open);
    const std::string_view tag =
        std::string_view(lower).substr(open, close == std::string::npos ? close : close - open);
    const std::string_view name = TagCharset(tag);
    if (!name.empty()) return std::string(name);
  }
  return {};
}

// `label` is one of the blank-separated `labels`.
bool IsLabelOf(std::string_view labels, const std::string& label) {
  return (" " + std::string(labels) + " ").find(" " + label + " ") != std::string::npos;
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

bool DeclaresUtf8(std::string_view html) { return IsLabelOf(kUtf8Labels, FirstMetaCharset(html)); }

PageCharset PageCharsetOf(std::string_view html) {
  PageCharset page;
  if (html.starts_with("\xEF\xBB\xBF")) {
    page.Doubt = CharsetDoubt::None;  // the byte order mark of UTF-8 outranks any meta tag
    page.Label = "utf-8";
    return page;
  }
  if (html.starts_with("\xFE\xFF") || html.starts_with("\xFF\xFE")) {
    page.Doubt = CharsetDoubt::Stateful;  // UTF-16: no ASCII byte is a character of its own
    page.Label = "utf-16";
    return page;
  }
  page.Label = FirstMetaCharset(html);
  if (page.Label.empty()) return page;
  page.Doubt = CharsetDoubt::Unknown;
  for (const LabelGroup& group : kLabelGroups) {
    if (IsLabelOf(group.Names, page.Label)) {
      page.Text = group.Text;
      page.Doubt = group.Doubt;
    }
  }
  return page;
}

bool IsLeadByte(TextCharset charset, unsigned char byte) {
  namespace t = charset_tables;
  switch (charset) {
    case TextCharset::ShiftJis:
      return InRanges(t::kShiftJisLead, byte);
    case TextCharset::Big5:
      return InRanges(t::kBig5Lead, byte);
    case TextCharset::Gb18030:
      return InRanges(t::kGb18030Lead, byte);
    case TextCharset::ByteWise:
      break;
  }
  return false;
}

bool PairsWith(TextCharset charset, unsigned char lead, unsigned char ascii) {
  namespace t = charset_tables;
  if (ascii == '\\') {
    switch (charset) {
      case TextCharset::ShiftJis:
        return InRanges(t::kShiftJisBackslash, lead);
      case TextCharset::Big5:
        return InRanges(t::kBig5Backslash, lead);
      case TextCharset::Gb18030:
        return InRanges(t::kGb18030Backslash, lead);
      case TextCharset::ByteWise:
        break;
    }
  } else if (ascii == '@') {
    switch (charset) {
      case TextCharset::ShiftJis:
        return InRanges(t::kShiftJisAt, lead);
      case TextCharset::Big5:
        return InRanges(t::kBig5At, lead);
      case TextCharset::Gb18030:
        return InRanges(t::kGb18030At, lead);
      case TextCharset::ByteWise:
        break;
    }
  }
  return false;
}

}  // namespace glenvor
