#pragma once
// The writer of the slide script: what the slide conversion finds (a slide,
// its lines, its end) turned into one script line per slide,
// `var paneN = "...";`, handed on piece by piece so that a slide far longer
// than memory allows can be written.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "builder/Encoding.h"
#include "builder/SlideEvents.h"
#include "util/TextSink.h"

namespace glenvor {

// `text` as it is written inside a slide's script string, so that it
// reads back as typed: backslashes doubled, double quotes escaped, and
// "</script" (any letter case) and "<!--" written "<\/script" and
// "<\!--" so they cannot end or upset the page's script element. In a
// double-byte `charset` this goes by its characters: a backslash that is a
// character's second byte is no backslash (see PutEscapedChars), and a
// lead byte left open at the end is written "\uFFFD", as the text is put
// in among others (the title, where "@TITLE@" stands in a slide).
std::string ScriptEscaped(std::string_view text, TextCharset charset = TextCharset::ByteWise);
// ScriptEscaped would change the text.
bool NeedsScriptEscape(std::string_view text, TextCharset charset = TextCharset::ByteWise);
// A charset that reads an ASCII byte as the second byte of a character
// could read `text`, escaped byte by byte, otherwise than it was meant: it
// holds a byte above 0x7F right before a quote or a backslash, or "ESC $",
// which switches ISO-2022-JP to two bytes a character.
bool DoubleByteWouldMisread(std::string_view text);

// Copies `n` bytes. Most pieces of slide text are runs of a few bytes
// between escapes: those are copied by a few fixed-size moves, two of
// them overlapping, without a call into the library.
inline void CopyBytes(char* to, const char* from, std::size_t n) {
  const auto ends = [to, from, n](auto word) {
    std::memcpy(&word, from, sizeof word);
    std::memcpy(to, &word, sizeof word);
    std::memcpy(&word, from + n - sizeof word, sizeof word);
    std::memcpy(to + n - sizeof word, &word, sizeof word);
  };
  struct Sixteen {
    char Bytes[16];
  };
  if (n > 32)
    std::memcpy(to, from, n);
  else if (n >= 16)
    ends(Sixteen{});
  else if (n >= 8)
    ends(std::uint64_t{});
  else if (n >= 4)
    ends(std::uint32_t{});
  else if (n != 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// A growing text written through a raw pointer: the writer appends many
// short pieces per line.
class ScriptText {
 public:
  void Clear() { size_ = 0; }
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {data_.get(), size_}; }
  // Room for `extra` more characters, so that the Put calls after it need
  // no check of their own.
  void Reserve(std::size_t extra) {
    if (size_ + extra > capacity_) Grow(extra);
  }
  void Put(char c) { data_[size_++] = c; }
  void Put(std::string_view s) {
    CopyBytes(data_.get() + size_, s.data(), s.size());
    size_ += s.size();
  }
  void Append(std::string_view s) {
    Reserve(s.size());
    Put(s);
  }

 private:
  void Grow(std::size_t extra);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class ScriptWriter final : public SlideEvents {
 public:
  // `watch`: note whether any text could be misread in a double-byte
  // charset (DoubleByteWouldMisread), for a page whose charset is not known.
  // Each script line goes to `out`, a piece at a time, then End.
  explicit ScriptWriter(TextSink& out, TextCharset charset = TextCharset::ByteWise,
                        bool watch = false)
      : out_(out), charset_(charset), watch_(watch) {}
  void Slide(int number, std::string_view heading) override;
  void Line(const SlideLine& line) override;
  void EndSlide(ListKind open) override;
  bool Misread() const { return misread_; }

 private:
  // Hands on what is gathered once it is large; a slide line is escaped a
  // slice at a time, so only a slice's worth is ever held.
  void PutEscaped(std::string_view text);
  void Spill(std::size_t above);

  TextSink& out_;
  TextCharset charset_;
  bool watch_;
  bool misread_ = false;
  ScriptText text_;
};

}  // namespace glenvor
