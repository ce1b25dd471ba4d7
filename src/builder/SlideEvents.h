#pragma once
// The seam between the slide conversion and the writer of the slide
// script: the conversion decides what each source line is (its rules live
// in SlidePass), the writer decides how that is written (ScriptWriter), and
// each can be read and tested without the other.

#include <string_view>

namespace glenvor {

enum class ListKind { None, Bullets, Numbers };

// One content line of a slide, as the conversion reads it.
struct SlideLine {
  bool Break = false;                // a line break goes before it
  ListKind Closes = ListKind::None;  // a list it ends
  ListKind Opens = ListKind::None;   // a list it begins
  bool Item = false;                 // it is an item of a list
  std::string_view Body;             // its text, to be shown as typed
  bool Paragraph = false;            // a paragraph ends after it
};

class SlideEvents {
 public:
  virtual ~SlideEvents() = default;
  // Slide `number` (from 1) begins, with its heading line.
  virtual void Slide(int number, std::string_view heading) = 0;
  virtual void Line(const SlideLine& line) = 0;
  // The slide ends; `open` is the list still open in it.
  virtual void EndSlide(ListKind open) = 0;
};

}  // namespace glenvor
