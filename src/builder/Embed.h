#pragma once
// A page that travels as one file: the local files it loads (pictures named
// by <img src>, style sheets named by <link rel=stylesheet>, and what a
// style's url(...) names) taken into its text as data: addresses or inline
// style. Texts go through as the page streams past: the template and the
// style whole, then each heading, button and slide line.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glenvor {

// A page larger than this, with what it takes in, gets a note: browsers and
// mail are slow with it.
inline constexpr std::size_t kLargeEmbeddedPage = std::size_t{20} * 1024 * 1024;

// The note on an embedding page of `bytes` bytes, above kLargeEmbeddedPage.
std::string LargePageWarning(std::size_t bytes);

// Where an HTML text stands between two of its pieces (a style or script
// element, or a comment, may run over several lines).
enum class HtmlIn { Text, Style, Script, Comment };

// The MIME type by the file name's extension (any letter case), or "" for
// a kind of file that is not taken in: only pictures, style sheets and
// fonts are, so a reference to any other file (a key, a document) never
// carries it off in the page.
std::string_view EmbedType(std::string_view fileName);

// `bytes` in base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

class Embedder {
 public:
  // `folder` is the talk's folder ("" for the current directory): the only
  // place files are taken from, relative references resolved from it.
  explicit Embedder(const std::string& folder);

  // An HTML text with each reference it can take in replaced: an <img
  // src> by a data: address, a <link rel=stylesheet href> by a <style>
  // element holding the sheet (its lines joined by `lineBreak`), a url(...)
  // in a style element or a style attribute by a data: address. `in` says
  // where the text starts and is left where it ends. A tag is read only
  // when it ends in the same text.
  std::string Html(std::string_view text, HtmlIn& in, std::string_view lineBreak);
  // A style sheet's text with its url(...) references taken in, relative
  // ones resolved from `base` (a folder path, "" for the current directory).
  std::string Css(std::string_view css, const std::string& base);

  // What could not be taken in, once for each reference, in the order met:
  // each a message for the user.
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  // The data: address of the file `ref` names, from `base`; empty after a
  // note when it cannot be taken in.
  std::string DataFor(std::string_view ref, const std::string& base);
  // The text of the style sheet `ref` names, its own references taken in;
  // false after a note when it cannot be.
  bool SheetFor(std::string_view ref, const std::string& base, std::string_view lineBreak,
                std::string& sheet);
  // The file `ref` names inside the folder: its resolved path, or empty
  // after a note. `path` is the path as given, from `base`.
  std::string Locate(std::string_view ref, const std::string& base, std::string& path);
  void Note(std::string_view ref, const std::string& why);

  std::string folder_;                       // as given, "" for the current directory
  std::string root_;                         // the folder resolved, or "" when it cannot be
  std::map<std::string, std::string> data_;  // resolved path -> data: address
  std::set<std::string> noted_;
  std::vector<std::string> notes_;
};

}  // namespace glenvor
