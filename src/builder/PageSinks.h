#pragma once
// Where the page goes, a line at a time (a TextSink whose End ends a line):
// a line list (LinesSink, for ComposePage), or a buffered writer, the
// page's file's (AtomicFile::Out) or an open descriptor's such as standard
// output.

#include <string>
#include <string_view>

#include "builder/Placeholders.h"
#include "util/DescriptorWriter.h"
#include "util/ReplaceStream.h"
#include "util/TextSink.h"

namespace glenvor {

// The page's lines into a writer, CR LF after each.
class WriterOut final : public TextSink {
 public:
  explicit WriterOut(DescriptorWriter& out) : out_(out) {}
  void Put(std::string_view piece) override { out_.Append(piece); }
  void End() override { out_.Append("\r\n"); }

 private:
  DescriptorWriter& out_;
};

// One page line with every "@TITLE@" replaced by the title.
void PutLine(TextSink& out, std::string_view line, std::string_view title);

// A generated line that holds no placeholder.
void PutPlain(TextSink& out, std::string_view line);

// A line of kTabLines (PageFrame.h) with each "#" written as slide
// `number`: one for every slide, so it is put in pieces, not made first.
void PutTabLine(TextSink& out, std::string_view pattern, int number);

}  // namespace glenvor
