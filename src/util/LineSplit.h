#pragma once
// The one rule of line breaks: CR LF, a lone CR or a lone LF ends a line,
// and a final break adds no empty line. Every reader of lines (a whole
// text, a file read in chunks, a template streamed into a page, the
// window's line count and preview) cuts with this one splitter, so they can
// never disagree.

#include <string_view>

namespace glenvor {

// Cuts a text that may arrive in pieces cut anywhere, a CR LF split
// between two pieces included.
class LineSplitter {
 public:
  struct Piece {
    std::string_view Text;  // bytes of the current line
    bool Ends = false;      // a break ended the line after Text
  };

  // Takes the next piece off the front of `input`: the bytes up to the next
  // break (which is taken too), or all of `input` when it holds no break.
  // A CR at the very end of `input` may pair with a LF at the start of the
  // next input; that LF is then skipped.
  Piece Take(std::string_view& input);
  // Bytes of a line have come since the last break: the text so far ends
  // with a line of its own.
  bool Open() const { return open_; }
  // Back to the start of a text.
  void Reset() { *this = LineSplitter(); }

 private:
  bool open_ = false;
  bool afterCr_ = false;  // the last break was a CR at the end of an input
};

}  // namespace glenvor
