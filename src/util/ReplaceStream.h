#pragma once
// ReplaceAll on a text that arrives piece by piece and leaves the same way,
// so a text far larger than memory can be filled in.

#include <string>
#include <string_view>

#include "util/TextSink.h"

namespace glenvor {

// Passes the text on with every `pattern` replaced by `replacement`, as
// ReplaceAll on the whole text would: from left to right, without
// overlaps, and not again inside a replacement. However the text is cut
// into pieces, the output is the same. At most a pattern's length is held
// back.
class ReplaceStream final : public TextSink {
 public:
  // `pattern` must not be empty.
  ReplaceStream(std::string pattern, std::string replacement, TextSink& next);
  // The replacement is not copied (it may be long): it must outlive the
  // stream.
  ReplaceStream(std::string pattern, const std::string* replacement, TextSink& next);
  void Put(std::string_view text) override;
  void End() override;

 private:
  void Scan(std::string_view text);
  void Pass(std::string_view text) {
    if (!text.empty()) next_.Put(text);
  }

  std::string pattern_;
  std::string owned_;  // the replacement, when it is copied
  std::string_view replacement_;
  TextSink& next_;
  std::string carry_;  // the last bytes, shorter than the pattern: a match may start there
};

}  // namespace glenvor
