#pragma once
// The two steps of the slide script, for callers that stream: the heading
// scan and the slide pass, which hands over each slide's script line as soon
// as the slide is closed.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "builder/LineSource.h"
#include "builder/SlideScript.h"

namespace glenvor {

// Reads the heading from `source`: hands each heading line to `onLine`,
// sets Title and HeadingRanOut, and leaves the source at the first slide
// line. True when a separator ended the heading (it is not handed on).
bool ScanHeading(LookaheadSource& source, SlideScript& script,
                 const std::function<void(std::string_view line)>& onLine);

// ScanHeading that keeps the heading lines in HeadingLines.
void ReadHeading(LookaheadSource& source, SlideScript& script);

// `text` as it is written inside a slide's script string, so that it
// reads back as typed: backslashes doubled, double quotes escaped, and
// "</script" (any letter case) and "<!--" written "<\/script" and
// "<\!--" so they cannot end or upset the page's script element.
std::string ScriptEscaped(std::string_view text);

// A growing text for one slide's script line, written through a raw
// pointer: the slide pass appends many short pieces per line.
class ScriptText {
 public:
  void Clear() { size_ = 0; }
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {data_.get(), size_}; }
  // Room for `extra` more characters, so that the Put calls after it need
  // no check of their own.
  void Reserve(std::size_t extra) {
    if (size_ + extra <= capacity_) return;
    std::size_t capacity = capacity_ ? capacity_ : 4096;
    while (capacity < size_ + extra) capacity *= 2;
    auto data = std::make_unique<char[]>(capacity);
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }
  void Put(char c) { data_[size_++] = c; }
  void Put(std::string_view s) {
    if (!s.empty()) std::memcpy(data_.get() + size_, s.data(), s.size());
    size_ += s.size();
  }
  void Append(std::string_view s) {
    Reserve(s.size());
    Put(s);
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Converts slide lines one at a time. Sets the script's Title from the first
// slide heading when it is still empty, counts PaneCount, and passes every
// finished script line to `onPane`.
class SlidePass {
 public:
  using PaneSink = std::function<void(std::string_view paneLine)>;
  SlidePass(SlideScript& script, PaneSink onPane) : script_(script), onPane_(std::move(onPane)) {}

  void Line(std::string_view line);
  // Closes the open slide, if any.
  void Close();

 private:
  void Open(std::string_view line);
  void Content(std::string_view line);

  SlideScript& script_;
  PaneSink onPane_;
  ScriptText text_;
  std::size_t firstH2End_ = 0;
  bool open_ = false;
  bool bulleted_ = false;
  bool numbered_ = false;
};

}  // namespace glenvor
