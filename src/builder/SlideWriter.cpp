#include "builder/SlideWriter.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "builder/Placeholders.h"
#include "util/ByteScan.h"

namespace glenvor {

namespace {

// Slide text is escaped this much at a time.
constexpr std::size_t kSlice = std::size_t{64} * 1024;

// True when `p` starts "</script" in any letter case or "<!--": either one
// inside a script string would end the page's script element or change how
// the HTML parser reads the rest of it.
bool BreaksScript(const char* p, const char* end) {
  if (end - p >= 4 && p[1] == '!' && p[2] == '-' && p[3] == '-') return true;
  if (end - p < 8 || p[1] != '/') return false;
  // Setting the 0x20 bit lowers an ASCII letter and turns no other byte
  // into one of these letters.
  static constexpr char kName[] = "script";
  for (int i = 0; i < 6; ++i)
    if ((p[2 + i] | 0x20) != kName[i]) return false;
  return true;
}

#if defined(__SSE2__)
// The bytes of the sixteen `x` that may need escaping, one bit each: a
// quote, a backslash, or a '<' that BreaksScript must look at. Tags are
// common in slide text, so a '<' counts only when "/s" (any case) or "!-"
// follows it within the sixteen; in the last two it always counts.
// `escapes` gets the quotes and backslashes alone.
[[gnu::always_inline]] inline unsigned EscapeBits(__m128i x, unsigned& escapes) {
  const auto bits = [](__m128i match) { return static_cast<unsigned>(_mm_movemask_epi8(match)); };
  const auto is = [&x](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
  escapes = bits(_mm_or_si128(is('"'), is('\\')));
  unsigned opens = bits(is('<'));
  if (opens) {
    const unsigned s =
        bits(_mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('s')));
    opens &=
        ((bits(is('/')) >> 1) & (s >> 2)) | ((bits(is('!')) >> 1) & (bits(is('-')) >> 2)) | 0xC000u;
  }
  return escapes | opens;
}

// DoubleByteWouldMisread's test of the sixteen `x` at `at` whose `fresh`
// bits were not looked at before, `highBefore` the top bit of the byte
// before them, in a text that ends at `end`.
[[gnu::always_inline]] inline bool MisreadIn(__m128i x, const char* at, unsigned escapes,
                                             unsigned fresh, unsigned highBefore, const char* end) {
  const auto high = static_cast<unsigned>(_mm_movemask_epi8(x));
  if (escapes & fresh & ((high << 1) | highBefore)) return true;
  auto esc =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\x1B')))) & fresh;
  for (; esc; esc &= esc - 1) {
    const char* const e = at + std::countr_zero(esc);
    if (e + 1 != end && e[1] == '$') return true;
  }
  return false;
}

[[gnu::always_inline]] inline __m128i Load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
#endif

// The bytes [from, stop) of a text that begins at `begin` and ends at
// `end`, escaped: backslashes doubled and double quotes escaped, so the
// slide shows every character as typed; "</script" becomes "<\/script"
// and "<!--" becomes "<\!--", which read back the same in the script. One
// pass does all, because no escape produces a character another one looks
// for. With `Watch`, the same pass sets `misread` when these bytes show
// what DoubleByteWouldMisread looks for. `out` has room for twice the
// bytes.
template <bool Watch>
void PutEscapedBytes(ScriptText& out, const char* from, const char* stop, const char* begin,
                     const char* end, bool& misread) {
  const char* run = from;
  const auto escape = [&](const char* p) {
    if (*p == '<') {
      if (!BreaksScript(p, end)) return;
      ++p;  // the backslash goes after the '<'
    }
    out.Put(std::string_view(run, static_cast<std::size_t>(p - run)));
    out.Put('\\');
    run = p;  // the character itself goes out with the next run
  };
#if defined(__SSE2__)
  if (stop - from >= 16) {
    // The hits of each block in order, without scanning anew after each.
    const char* block = from;
    unsigned highBefore = from != begin ? static_cast<unsigned char>(from[-1]) >> 7 : 0;
    for (; stop - block >= 16; block += 16) {
      const __m128i x = Load16(block);
      unsigned escapes = 0;
      unsigned mask = EscapeBits(x, escapes);
      if constexpr (Watch) {
        if (MisreadIn(x, block, escapes, 0xFFFFu, highBefore, end)) misread = true;
        highBefore = static_cast<unsigned char>(block[15]) >> 7;
      }
      for (; mask; mask &= mask - 1) escape(block + std::countr_zero(mask));
    }
    if (block != stop) {
      // The last sixteen bytes, without those already looked at; the byte
      // before each of those lies among them.
      const char* const last = stop - 16;
      const __m128i x = Load16(last);
      const unsigned fresh = ~0u << (block - last);
      unsigned escapes = 0;
      unsigned mask = EscapeBits(x, escapes) & fresh;
      if constexpr (Watch)
        if (MisreadIn(x, last, escapes, fresh, 0, end)) misread = true;
      for (; mask; mask &= mask - 1) escape(last + std::countr_zero(mask));
    }
    out.Put(std::string_view(run, static_cast<std::size_t>(stop - run)));
    return;
  }
#endif
  if constexpr (Watch) {
    // The byte before, when there is one, may pair with these.
    const char* const look = from != begin ? from - 1 : from;
    if (DoubleByteWouldMisread(std::string_view(look, static_cast<std::size_t>(stop - look))))
      misread = true;
  }
  for (const char* p = FindAny(run, stop, '"', '\\', '<'); p != stop;
       p = FindAny(p + 1, stop, '"', '\\', '<'))
    escape(p);
  out.Put(std::string_view(run, static_cast<std::size_t>(stop - run)));
}

// What a byte-wise escape writes at each character, where the byte after a
// lead byte may be an ASCII byte: a backslash that belongs to its
// character is left alone, since the browser reads it as part of that
// character and a second backslash would stand alone. A lead byte that
// the browser shows as U+FFFD on its own (the byte after it makes no
// character with it) is written "\uFFFD" where a backslash would follow it
// (a quote or a backslash escaped, when that lead makes a character with a
// backslash) or the title is put in after it: either would otherwise be
// read as its second byte. When `closed`, a lead byte at the text's end is
// written so as well, for a text put in among others (the title).
// "@TITLE@" whose '@' is the second byte of a character is no placeholder
// in this charset: its 'T' is written "\x54" so that it is not taken for
// one. Goes on past `stop` to the end of the character there; returns
// where it stopped. `out` has room for six times the bytes to `stop` and
// three more.
const char* PutEscapedChars(ScriptText& out, const char* from, const char* stop, const char* end,
                            TextCharset charset, bool closed) {
  constexpr std::string_view kTitleRest = "TITLE@";
  const auto startsTitle = [end](const char* p) {
    return std::string_view(p, static_cast<std::size_t>(end - p)).starts_with(kTitle);
  };
  const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  const char* p = from;
  while (p < stop) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out.Put('\\');
        out.Put(*p);
      } else if (c == '<' && BreaksScript(p, end)) {
        out.Put("<\\");
      } else {
        out.Put(*p);
      }
      ++p;
      continue;
    }
    if (!IsLeadByte(charset, c)) {
      out.Put(*p++);
      continue;
    }
    if (p + 1 == end) {
      if (closed)
        out.Put("\\uFFFD");
      else
        out.Put(*p);
      ++p;
      continue;
    }
    const auto next = static_cast<unsigned char>(p[1]);
    if (charset == TextCharset::Gb18030 && digit(next)) {
      // Four bytes: lead, digit, lead, digit; else the lead stands alone.
      if (end - p >= 4 && IsLeadByte(charset, static_cast<unsigned char>(p[2])) &&
          digit(static_cast<unsigned char>(p[3]))) {
        out.Put(std::string_view(p, 4));
        p += 4;
        continue;
      }
    } else if (next >= 0x80 || (next == '\\' && PairsWith(charset, c, next))) {
      // Read as one character, or as one U+FFFD for both bytes.
      out.Put(std::string_view(p, 2));
      p += 2;
      continue;
    } else if (next == '@' && PairsWith(charset, c, next)) {
      out.Put(std::string_view(p, 2));
      p += 2;
      if (std::string_view(p, static_cast<std::size_t>(end - p)).starts_with(kTitleRest)) {
        out.Put("\\x54");
        ++p;
      }
      continue;
    }
    // The lead stands alone; the byte after it is read on its own.
    if (((next == '"' || next == '\\') && PairsWith(charset, c, '\\')) || startsTitle(p + 1))
      out.Put("\\uFFFD");
    else
      out.Put(*p);
    ++p;
  }
  return p;
}

// The text [from, stop) escaped (or a little past `stop`, to the end of a
// character); returns where it stopped. `out` has room for kGrowth times
// the bytes and kGrowth times three more.
const char* PutEscapedPart(ScriptText& out, const char* from, const char* stop, const char* end,
                           TextCharset charset, bool closed) {
  if (charset == TextCharset::ByteWise) {
    bool unused = false;
    PutEscapedBytes<false>(out, from, stop, from, end, unused);
    return stop;
  }
  return PutEscapedChars(out, from, stop, end, charset, closed);
}

// How many times its length an escaped text may take.
constexpr std::size_t kGrowth = 6;

std::string_view ListEnd(ListKind kind) {
  return kind == ListKind::Bullets ? "</ul>" : kind == ListKind::Numbers ? "</ol>" : "";
}

std::string_view ListStart(ListKind kind) {
  return kind == ListKind::Bullets ? "<ul>" : kind == ListKind::Numbers ? "<ol>" : "";
}

}  // namespace

void ScriptText::Grow(std::size_t extra) {
  std::size_t capacity = capacity_ ? capacity_ : 4096;
  while (capacity < size_ + extra) capacity *= 2;
  // Not zeroed: only what is written is ever read.
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

namespace {

// Escapes `text` a slice at a time, so a long text is not held twice over,
// handing each escaped slice and its input length to `take`; stops early
// when `take` returns false.
template <typename Take>
void EscapeInSlices(std::string_view text, TextCharset charset, bool closed, Take take) {
  ScriptText part;
  const char* from = text.data();
  const char* const end = from + text.size();
  while (from != end) {
    const char* const stop = static_cast<std::size_t>(end - from) > kSlice ? from + kSlice : end;
    part.Clear();
    part.Reserve(kGrowth * (static_cast<std::size_t>(stop - from) + 3));
    const char* const next = PutEscapedPart(part, from, stop, end, charset, closed);
    if (!take(part, static_cast<std::size_t>(next - from))) return;
    from = next;
  }
}

}  // namespace

std::string ScriptEscaped(std::string_view text, TextCharset charset) {
  std::string escaped;
  escaped.reserve(text.size());
  EscapeInSlices(text, charset, true, [&](const ScriptText& part, std::size_t) {
    escaped += part.View();
    return true;
  });
  return escaped;
}

bool NeedsScriptEscape(std::string_view text, TextCharset charset) {
  bool needs = false;
  EscapeInSlices(text, charset, true, [&](const ScriptText& part, std::size_t length) {
    needs = part.Size() != length;
    return !needs;
  });
  return needs;
}

bool DoubleByteWouldMisread(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
#if defined(__SSE2__)
  if (end - begin >= 16) {
    // Sixteen bytes at a time: quotes and backslashes rarely follow a byte
    // above 0x7F, so a block seldom needs a second look. `fresh` masks the
    // bytes not looked at before; `highBefore` is the byte before the block.
    const auto misread = [end](const char* at, unsigned fresh, unsigned highBefore) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const auto is = [&x](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
      const auto high = static_cast<unsigned>(_mm_movemask_epi8(x));
      const auto escapes =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is('"'), is('\\'))));
      if (escapes & fresh & ((high << 1) | highBefore)) return true;
      auto esc = static_cast<unsigned>(_mm_movemask_epi8(is('\x1B'))) & fresh;
      for (; esc; esc &= esc - 1) {
        const char* const e = at + std::countr_zero(esc);
        if (e + 1 != end && e[1] == '$') return true;
      }
      return false;
    };
    const char* block = begin;
    unsigned highBefore = 0;
    for (; end - block >= 16; block += 16) {
      if (misread(block, 0xFFFFu, highBefore)) return true;
      highBefore = static_cast<unsigned char>(block[15]) >> 7;
    }
    // The last sixteen bytes, without those already looked at; the byte
    // before each new one lies in the block.
    if (block != end) return misread(end - 16, 0xFFFFu << (block - (end - 16)), 0);
    return false;
  }
#endif
  for (const char* p = FindAny(begin, end, '"', '\\', '\x1B'); p != end;
       p = FindAny(p + 1, end, '"', '\\', '\x1B')) {
    if (*p == '\x1B' ? p + 1 != end && p[1] == '$'
                     : p != begin && static_cast<unsigned char>(p[-1]) >= 0x80)
      return true;
  }
  return false;
}

void ScriptWriter::Spill(std::size_t above) {
  if (text_.Size() <= above) return;
  out_.Put(text_.View());
  text_.Clear();
}

void ScriptWriter::PutEscaped(std::string_view text) {
  const bool byteWise = charset_ == TextCharset::ByteWise;
  // Byte-wise, the misread check rides on the escaping's own scan.
  if (watch_ && !misread_ && !byteWise) misread_ = DoubleByteWouldMisread(text);
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* from = begin;
  while (from != end) {
    const char* const stop = static_cast<std::size_t>(end - from) > kSlice ? from + kSlice : end;
    text_.Reserve((byteWise ? 2 : kGrowth) * (static_cast<std::size_t>(stop - from) + 3));
    if (!byteWise) {
      from = PutEscapedChars(text_, from, stop, end, charset_, false);
    } else {
      if (watch_ && !misread_)
        PutEscapedBytes<true>(text_, from, stop, begin, end, misread_);
      else
        PutEscapedBytes<false>(text_, from, stop, begin, end, misread_);
      from = stop;
    }
    Spill(kSlice);
  }
}

void ScriptWriter::Slide(int number, std::string_view heading) {
  text_.Clear();
  text_.Append("var pane");
  text_.Append(std::to_string(number));
  text_.Append(" = \"<h2>");
  PutEscaped(heading);
  text_.Append("</h2>");
}

void ScriptWriter::Line(const SlideLine& line) {
  text_.Reserve(1 + 4 + 5 + 4 + 4);
  text_.Put(' ');
  if (line.Break) text_.Put("<br>");
  text_.Put(ListEnd(line.Closes));
  text_.Put(ListStart(line.Opens));
  if (line.Item) text_.Put("<li>");
  PutEscaped(line.Body);
  if (line.Paragraph) text_.Append("<p>");
  Spill(kSlice);
}

void ScriptWriter::EndSlide(ListKind open) {
  text_.Append(ListEnd(open));
  text_.Append("\";");
  Spill(0);
  out_.End();
}

}  // namespace glenvor
