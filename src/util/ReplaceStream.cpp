#include "util/ReplaceStream.h"

#include <algorithm>
#include <utility>

namespace glenvor {

ReplaceStream::ReplaceStream(std::string pattern, std::string replacement, TextSink& next)
    : pattern_(std::move(pattern)),
      owned_(std::move(replacement)),
      replacement_(owned_),
      next_(next) {}

ReplaceStream::ReplaceStream(std::string pattern, const std::string* replacement, TextSink& next)
    : pattern_(std::move(pattern)), replacement_(*replacement), next_(next) {}

void ReplaceStream::Put(std::string_view text) {
  if (carry_.empty()) {
    Scan(text);
    return;
  }
  if (text.size() < pattern_.size()) {
    // A short piece: the held bytes and the piece are looked at together.
    std::string joined = std::move(carry_);
    carry_.clear();
    joined += text;
    Scan(joined);
    return;
  }
  // A match that begins in the held bytes ends within the piece's first
  // pattern length less one bytes, which cannot hold a whole match.
  std::string joined = carry_;
  joined += text.substr(0, pattern_.size() - 1);
  const std::size_t p = joined.find(pattern_);
  if (p == std::string::npos) {
    Pass(carry_);
    carry_.clear();
    Scan(text);
    return;
  }
  const std::size_t used = p + pattern_.size() - carry_.size();
  carry_.clear();
  Pass(std::string_view(joined).substr(0, p));
  Pass(replacement_);
  Scan(text.substr(used));
}

void ReplaceStream::Scan(std::string_view text) {
  std::size_t from = 0;
  for (std::size_t p = text.find(pattern_); p != std::string_view::npos;
       p = text.find(pattern_, from)) {
    Pass(text.substr(from, p - from));
    Pass(replacement_);
    from = p + pattern_.size();
  }
  // The end may be the start of a match that the next piece completes.
  const std::size_t keep = pattern_.size() - 1;
  const std::size_t safe = std::max(from, text.size() > keep ? text.size() - keep : 0);
  Pass(text.substr(from, safe - from));
  carry_.assign(text.substr(safe));
}

void ReplaceStream::End() {
  Pass(carry_);
  carry_.clear();
  next_.End();
}

}  // namespace glenvor
