/*
 * Rewrites HTML and CSS so that the pictures, fonts and style sheets they load from the talk's
 * folder travel inside the page. Html walks the text tag by tag and keeps its place in the
 * caller's HtmlIn, so that a comment, script or style element may span several calls. It hands
 * style text to Css, picture sources to DataFor and linked sheets to SheetFor, which passes the
 * sheet through Css in turn. DataFor and SheetFor both ask Locate whether a reference names a file
 * that may go in. A file that may not, or cannot be read, leaves its reference as it stood and
 * adds a note.
 */
#include "builder/Embed.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "util/Files.h"
#include "util/LineList.h"

namespace glenvor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// ASCII letters only, whatever the locale, so the bytes of other characters never change.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

// `prefix` must already be in lower case, since only the letters of `text` are lowered: "Data:" as
// a prefix would match nothing.
bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != prefix[i]) return false;
  return true;
}

// Where `lowerNeedle` first stands in `text` from `from` on, in any letter
// case.
std::size_t FindNoCase(std::string_view text, std::string_view lowerNeedle, std::size_t from) {
  // The needle must not be empty, as its first letter is read here. The sum stands on the left
  // because subtracting unsigned sizes would wrap when the text is shorter than the needle.
  for (std::size_t p = from; p + lowerNeedle.size() <= text.size(); ++p)
    if (Lower(text[p]) == lowerNeedle[0] && StartsNoCase(text.substr(p), lowerNeedle)) return p;
  return npos;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A reference with a scheme ("https:", "file:") or to another host ("//").
bool IsAddress(std::string_view ref) {
  if (ref.starts_with("//")) return true;
  if (ref.empty() || !((ref[0] >= 'a' && ref[0] <= 'z') || (ref[0] >= 'A' && ref[0] <= 'Z')))
    return false;
  // A scheme ends at the first colon with only letters, digits, '+', '-' or '.' before it:
  // "https:x" is an address, while "img/a:b.png" stops at the slash and stays a path.
  for (const char c : ref) {
    if (c == ':') return true;
    if (!IsAlnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The path a relative address names, as the browser reads it: without its
// query and fragment, its %XX escapes decoded.
std::string PathOfAddress(std::string_view ref) {
  // Cut before decoding, so that an escaped "%23" or "%3F" stays part of the file name:
  // "a%20b.png?v=2" gives "a b.png", and "a%23b.png" gives "a#b.png".
  ref = ref.substr(0, ref.find_first_of("?#"));
  std::string path;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    if (ref[i] == '%' && i + 2 < ref.size() && HexValue(ref[i + 1]) >= 0 &&
        HexValue(ref[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(ref[i + 1]) * 16 + HexValue(ref[i + 2]));
      i += 2;
    } else {
      // A '%' without two hex digits after it is kept as a plain character.
      path += ref[i];
    }
  }
  return path;
}

// Keeps the slash: "css/main.css" gives "css/", and "main.css" gives "", which Joined takes as no
// base at all.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A path that begins with '/' is taken from the root of the file system, not from `base`; Locate
// still checks where it ends up.
std::string Joined(const std::string& base, const std::string& path) {
  if (path.starts_with('/') || base.empty()) return path;
  return base.ends_with('/') ? base + path : base + '/' + path;
}

// The resolved path (links and ".." followed), or "" with errno set.
std::string Resolved(const std::string& path) {
  // With a null buffer realpath allocates the result, which must go back through free. On failure
  // there is nothing to free, so errno still tells the reason when the caller reads it.
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : std::string();
}

// One attribute of a tag, by offsets into the tag's text.
struct Attribute {
  std::string Name;  // lower case
  // Offsets hold only for the very text ReadTag was given.
  std::size_t Start = 0;
  std::size_t End = 0;  // after its value and closing quote
  std::size_t ValueStart = 0;
  std::size_t ValueEnd = 0;
  // Tells an empty value (alt="", where both value offsets are equal) from an attribute with no
  // value, whose value offsets stay 0.
  bool HasValue = false;
};

// Reads a start tag's attributes from `p` (just after its name) to its '>';
// false when the tag does not end in `text`.
bool ReadTag(std::string_view text, std::size_t p, std::vector<Attribute>& attributes,
             std::size_t& end) {
  const std::size_t n = text.size();
  for (;;) {
    while (p < n && (IsSpace(text[p]) || text[p] == '/')) ++p;
    if (p >= n) return false;
    if (text[p] == '>') {
      end = p + 1;
      return true;
    }
    Attribute a;
    a.Start = p;
    // An '=' in first place belongs to the name, which also makes each round consume at least one
    // character.
    while (p < n && !IsSpace(text[p]) && text[p] != '>' && text[p] != '/' &&
           (text[p] != '=' || p == a.Start))
      ++p;
    a.Name = LowerCase(text.substr(a.Start, p - a.Start));
    // q looks past blanks for an '=' while p stays at the end of the name, so an attribute without
    // a value does not swallow the blanks after it.
    std::size_t q = p;
    while (q < n && IsSpace(text[q])) ++q;
    if (q < n && text[q] == '=') {
      ++q;
      while (q < n && IsSpace(text[q])) ++q;
      if (q >= n) return false;
      if (text[q] == '"' || text[q] == '\'') {
        const std::size_t close = text.find(text[q], q + 1);
        if (close == npos) return false;
        a.ValueStart = q + 1;
        a.ValueEnd = close;
        p = close + 1;
      } else {
        // An unquoted value runs to a blank or '>', so its slashes belong to it, as in
        // href=css/a.css.
        a.ValueStart = q;
        while (q < n && !IsSpace(text[q]) && text[q] != '>') ++q;
        a.ValueEnd = q;
        p = q;
      }
      a.HasValue = true;
    }
    a.End = p;
    attributes.push_back(std::move(a));
  }
}

// The first attribute of that name with a value wins. The pointer goes into the vector, so it
// holds only while the vector is unchanged.
const Attribute* Find(const std::vector<Attribute>& attributes, std::string_view name) {
  for (const auto& a : attributes)
    if (a.Name == name && a.HasValue) return &a;
  return nullptr;
}

// A rel attribute names the stylesheet relation among its tokens.
bool NamesStylesheet(std::string_view rel) {
  // Compares whole tokens in any letter case: "alternate StyleSheet" counts, "stylesheets" does
  // not.
  std::size_t p = 0;
  while (p < rel.size()) {
    while (p < rel.size() && IsSpace(rel[p])) ++p;
    std::size_t q = p;
    while (q < rel.size() && !IsSpace(rel[q])) ++q;
    if (q > p && LowerCase(rel.substr(p, q - p)) == "stylesheet") return true;
    p = q;
  }
  return false;
}

}  // namespace

std::string_view EmbedType(std::string_view fileName) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"png", "image/png"},   {"jpg", "image/jpeg"},    {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},   {"svg", "image/svg+xml"}, {"webp", "image/webp"},
      {"avif", "image/avif"}, {"ico", "image/x-icon"},  {"bmp", "image/bmp"},
      {"css", "text/css"},    {"woff", "font/woff"},    {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},    {"otf", "font/otf"},
  };
  const std::size_t slash = fileName.rfind('/');
  // The folders go first, so that the dot in "v1.2/logo" is not taken for the start of an
  // extension.
  if (slash != npos) fileName.remove_prefix(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  // A name whose only dot is in front, such as ".png", has no extension.
  if (dot == npos || dot == 0) return {};
  const std::string extension = LowerCase(fileName.substr(dot + 1));
  for (const auto& [ext, type] : kTypes)
    if (extension == ext) return type;
  return {};
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Through unsigned char, because a byte from 0x80 up could be negative as a char and would then
  // set the bits of its neighbours in the group.
  const auto at = [&bytes](std::size_t k) -> unsigned {
    return static_cast<unsigned char>(bytes[k]);
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    text += kDigits[(v >> 18) & 63];
    text += kDigits[(v >> 12) & 63];
    text += kDigits[(v >> 6) & 63];
    text += kDigits[v & 63];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    // One or two bytes are left, and the missing ones count as zero bits. The single byte 0x4D
    // gives the digits 19 and 16, "TQ", filled up to four with "==".
    const unsigned v = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0U);
    text += kDigits[(v >> 18) & 63];
    text += kDigits[(v >> 12) & 63];
    text += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::string LargePageWarning(std::size_t bytes) {
  constexpr std::size_t kMegabyte = std::size_t{1024} * 1024;
  // Rounded up, so one byte more than 10 MB is told as 11 MB.
  return "the page is " + std::to_string((bytes + kMegabyte - 1) / kMegabyte) +
         " MB with what it embeds (more than " + std::to_string(kLargeEmbeddedPage / kMegabyte) +
         " MB): browsers are slow to open it and mail may refuse it";
}

Embedder::Embedder(const std::string& folder)
    : folder_(folder), root_(Resolved(folder.empty() ? "." : folder)) {}

// One note for each reference text: a file named on many slides is reported once, with the first
// reason met.
void Embedder::Note(std::string_view ref, const std::string& why) {
  std::string key(ref);
  if (!noted_.insert(key).second) return;
  notes_.push_back("cannot embed " + key + " (" + why + "); the page still refers to it");
}

// Returns the resolved path, or "" after a note. `path` receives the joined path before links are
// followed, from which SheetFor takes the folder of a sheet's own references.
std::string Embedder::Locate(std::string_view ref, const std::string& base, std::string& path) {
  if (IsAddress(ref)) {
    Note(ref, "not a file of the talk's folder; nothing is fetched");
    return {};
  }
  path = Joined(base, PathOfAddress(ref));
  if (root_.empty()) {
    Note(ref, "the talk's folder cannot be read");
    return {};
  }
  std::string real = Resolved(path);
  if (real.empty()) {
    Note(ref, std::strerror(errno));
    return {};
  }
  // The slash at the end keeps a sibling out: with the root "/talk", "/talk2/a.png" does not begin
  // with "/talk/". As `real` is resolved, ".." and links that lead out of the folder are caught
  // too.
  const std::string prefix = root_ == "/" ? root_ : root_ + '/';
  if (!real.starts_with(prefix) || real.size() == prefix.size()) {
    Note(ref, "outside the talk's folder");
    return {};
  }
  // A hidden file or folder is no part of a talk a presenter sends.
  const std::string_view inside = std::string_view(real).substr(prefix.size());
  // Only the part below the root is looked at, so the talk's folder may itself lie in a hidden
  // one.
  if (inside.starts_with('.') || inside.find("/.") != npos) {
    Note(ref, "a hidden file");
    return {};
  }
  // Judged by the resolved name, so a link called "a.png" to a text file is refused.
  if (EmbedType(real).empty()) {
    Note(ref, "not a picture, style sheet or font");
    return {};
  }
  return real;
}

std::string Embedder::DataFor(std::string_view ref, const std::string& base) {
  ref = TrimSpaces(ref);
  // Fragments of the page itself and data already embedded need no file, so they are left alone
  // without a note.
  if (ref.empty() || ref.starts_with('#') || StartsNoCase(ref, "data:")) return {};
  std::string path;
  const std::string real = Locate(ref, base, path);
  if (real.empty()) return {};
  // Keyed by the resolved path, so different spellings of one file share one reading and one
  // encoding.
  if (const auto known = data_.find(real); known != data_.end()) return known->second;
  std::string bytes;
  try {
    bytes = ReadFileBytes(real);
  } catch (const FileError& error) {
    Note(ref, error.Errno() != 0 ? std::strerror(error.Errno()) : kNotRegularFile);
    return {};
  }
  // The finished text holds no blank, quote or bracket, so it fits a quoted or unquoted attribute
  // and an unquoted url() alike.
  std::string data = "data:";
  data += EmbedType(real);
  data += ";base64,";
  data += Base64(bytes);
  return data_.emplace(real, std::move(data)).first->second;
}

bool Embedder::SheetFor(std::string_view ref, const std::string& base, std::string_view lineBreak,
                        std::string& sheet) {
  ref = TrimSpaces(ref);
  if (ref.empty() || StartsNoCase(ref, "data:")) return false;
  std::string path;
  const std::string real = Locate(ref, base, path);
  if (real.empty()) return false;
  // Locate also lets pictures and fonts through, so the type is checked again here.
  if (EmbedType(real) != "text/css") {
    Note(ref, "not a style sheet");
    return false;
  }
  std::string bytes;
  try {
    bytes = ReadFileBytes(real);
  } catch (const FileError& error) {
    Note(ref, error.Errno() != 0 ? std::strerror(error.Errno()) : kNotRegularFile);
    return false;
  }
  std::string joined;
  for (const std::string& line : SplitLines(bytes)) {
    // The caller chooses the break: a slide must stay one line and gets a blank, the template and
    // the heading get a line end.
    if (!joined.empty()) joined += lineBreak;
    joined += line;
  }
  // The sheet's own references are its folder's, as the browser reads them.
  sheet = Css(joined, FolderPart(path));
  // Checked after Css has run, on the very text that will stand in the style element. By now
  // `sheet` is filled even when the answer is false, so callers must go by the answer.
  if (FindNoCase(sheet, "</style", 0) != npos) {
    Note(ref, "its text would end the style element");
    return false;
  }
  return true;
}

// Copies the text through, with i at the first character not yet copied; each url() whose file can
// be taken in is replaced, everything else stays as written.
std::string Embedder::Css(std::string_view css, const std::string& base) {
  std::string out;
  std::size_t i = 0;
  for (std::size_t u = FindNoCase(css, "url(", 0); u != npos; u = FindNoCase(css, "url(", i)) {
    // Part of a longer name ("myurl(") is no url().
    if (u > 0 && (IsAlnum(css[u - 1]) || css[u - 1] == '-' || css[u - 1] == '_')) {
      out += css.substr(i, u + 4 - i);
      i = u + 4;
      continue;
    }
    std::size_t p = u + 4;
    while (p < css.size() && IsSpace(css[p])) ++p;
    std::string_view ref;
    std::size_t close = npos;
    if (p < css.size() && (css[p] == '"' || css[p] == '\'')) {
      const std::size_t quote = css.find(css[p], p + 1);
      // The string does not end in this piece, so the rest is copied unchanged after the loop.
      if (quote == npos) break;
      ref = css.substr(p + 1, quote - p - 1);
      p = quote + 1;
      while (p < css.size() && IsSpace(css[p])) ++p;
      if (p < css.size() && css[p] == ')') close = p;
    } else {
      close = css.find(')', p);
      if (close != npos) ref = css.substr(p, close - p);
    }
    if (close == npos) {
      // No closing bracket where one is due: what was read is copied as it is, and the search goes
      // on behind it.
      out += css.substr(i, p - i);
      i = p;
      continue;
    }
    out += css.substr(i, u - i);
    const std::string data = DataFor(ref, base);
    if (data.empty()) {
      out += css.substr(u, close + 1 - u);
    } else {
      out += "url(";
      out += data;
      out += ')';
    }
    i = close + 1;
  }
  out += css.substr(i);
  return out;
}

// `in` must be the same variable for all pieces of one stream, handed over in order, since a piece
// may begin inside an element an earlier one opened. Each break leaves the rest from i on to the
// copy after the loop.
std::string Embedder::Html(std::string_view text, HtmlIn& in, std::string_view lineBreak) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (in == HtmlIn::Comment) {
      const std::size_t end = text.find("-->", i);
      if (end == npos) break;
      out += text.substr(i, end + 3 - i);
      i = end + 3;
      in = HtmlIn::Text;
    } else if (in == HtmlIn::Script) {
      // A script's text is code: nothing in it is taken for a reference.
      const std::size_t end = FindNoCase(text, "</script", i);
      if (end == npos) break;
      out += text.substr(i, end - i);
      // Stops in front of the end tag, which the next round passes on as ordinary text.
      i = end;
      in = HtmlIn::Text;
    } else if (in == HtmlIn::Style) {
      const std::size_t end = FindNoCase(text, "</style", i);
      // Without an end tag the whole piece is style text, and the state stays Style for the next
      // call.
      const std::size_t stop = end == npos ? n : end;
      out += Css(text.substr(i, stop - i), folder_);
      i = stop;
      if (end != npos) in = HtmlIn::Text;
    } else {
      const std::size_t lt = text.find('<', i);
      if (lt == npos) break;
      out += text.substr(i, lt - i);
      i = lt;
      if (text.substr(i).starts_with("<!--")) {
        out += "<!--";
        i += 4;
        in = HtmlIn::Comment;
        continue;
      }
      std::size_t p = i + 1;
      while (p < n && IsAlnum(text[p])) ++p;
      std::vector<Attribute> attributes;
      std::size_t end = 0;
      if (p == i + 1 || !ReadTag(text, p, attributes, end)) {
        // No start tag, or one that does not end here: passed on as it is.
        out += text.substr(i, p - i);
        i = p;
        continue;
      }
      const std::string name = LowerCase(text.substr(i + 1, p - i - 1));
      const auto value = [&text](const Attribute& a) {
        return text.substr(a.ValueStart, a.ValueEnd - a.ValueStart);
      };
      const Attribute* rel = Find(attributes, "rel");
      const Attribute* href = Find(attributes, "href");
      std::string sheet;
      if (name == "link" && rel && href && NamesStylesheet(value(*rel)) &&
          SheetFor(value(*href), folder_, lineBreak, sheet)) {
        out += "<style";
        // The sheet must keep applying to the same media as the link did, so that attribute is
        // carried over exactly as written.
        if (const Attribute* media = Find(attributes, "media")) {
          out += ' ';
          out += text.substr(media->Start, media->End - media->Start);
        }
        out += '>';
        out += sheet;
        out += "</style>";
      } else {
        // The attribute values that change, spliced into the tag.
        std::size_t from = i;
        for (const Attribute& a : attributes) {
          if (!a.HasValue) continue;
          std::string taken;
          if (a.Name == "src" && name == "img")
            taken = DataFor(value(a), folder_);
          else if (a.Name == "style")
            taken = Css(value(a), folder_);
          // Nothing taken in, or nothing changed: the value is copied later with the text around
          // it.
          if (taken.empty() || taken == value(a)) continue;
          out += text.substr(from, a.ValueStart - from);
          out += taken;
          // Goes on at the closing quote: for src="a.png" the opening quote was copied before the
          // data, and the closing one follows with the next stretch.
          from = a.ValueEnd;
        }
        out += text.substr(from, end - from);
      }
      i = end;
      // Set only once the whole start tag is written, so that the text after it is read as style
      // or script.
      if (name == "style") in = HtmlIn::Style;
      if (name == "script") in = HtmlIn::Script;
    }
  }
  out += text.substr(i);
  return out;
}

}  // namespace glenvor
