#pragma once
// What the page says about its encoding and whether a text keeps to it:
// the text reaches the page byte for byte, so a text that is not UTF-8 in
// a page that says UTF-8 shows every accented letter wrong.

#include <string>
#include <string_view>

namespace glenvor {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

// True when the first meta tag of the HTML text that names a charset names
// UTF-8, as <meta charset="utf-8"> or <meta http-equiv=... content="...;
// charset=utf-8"> do, in any letter case: browsers take that one, so a
// later one (such as the sample template's inside a script string) does
// not count.
bool DeclaresUtf8(std::string_view html);

// How the page's charset reads the bytes of slide text, as far as the
// escaping must know: in Shift_JIS, Big5 and GBK (GB18030) an ASCII byte
// can be the second byte of a character, so a backslash there is no
// backslash. Every other charset a browser knows reads each ASCII byte as
// itself (UTF-8, the single-byte charsets, EUC-JP, EUC-KR).
enum class TextCharset { ByteWise, ShiftJis, Big5, Gb18030 };

// Why the escaping cannot know how the page's text will be read.
enum class CharsetDoubt {
  None,
  Undeclared,  // no charset declared: the browser guesses one
  Unknown,     // a name browsers do not know, so they guess as well
  Stateful,    // ISO-2022-JP, or one that browsers read as nothing at all
};

struct PageCharset {
  TextCharset Text = TextCharset::ByteWise;
  CharsetDoubt Doubt = CharsetDoubt::Undeclared;
  std::string Label;  // the declared name in lower case; empty when none
};

// The charset the page declares: a byte order mark at the start of the
// template, else the first meta tag that names a charset (as DeclaresUtf8
// reads them), its name looked up among the WHATWG Encoding Standard's
// labels.
PageCharset PageCharsetOf(std::string_view html);

// `byte` begins a character of more than one byte in `charset`.
bool IsLeadByte(TextCharset charset, unsigned char byte);
// `lead` followed by `ascii` is one character, for the two ASCII bytes the
// escaping must tell: '\\' and '@' (false for any other).
bool PairsWith(TextCharset charset, unsigned char lead, unsigned char ascii);

}  // namespace glenvor
