/*
 * Checks how a picked text file is read and previewed, from the bottom up: first the line counter,
 * then the reader that takes the file in pieces, then the cut that makes the preview, and last the
 * pick that joins them. SplitLines is the yardstick for the counter and the reader, so counting
 * piece by piece and splitting the whole text must agree. The tests that need files write them
 * into a temporary folder of their own, so no file passes from one test to the next.
 */
#include "ui/SourcePick.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "support/TempDir.h"
#include "util/Files.h"
#include "util/LineList.h"

namespace glenvor {
namespace {

// The fixed seed gives the same text at each run, so a failure can be repeated. The array has no
// closing zero, so sizeof gives 7, one for each byte to draw. The draw uses the high bits because
// the low ones of such a generator repeat after a few steps.
std::string RandomText(std::size_t size) {
  std::string text;
  unsigned state = 777;
  const char pieces[] = {'a', 'b', ' ', '\r', '\n', '\0', '\xFF'};
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    text += pieces[(state >> 16) % sizeof pieces];
  }
  return text;
}

const std::string kTexts[] = {
    "",           "\n",
    "\r\n",       "\r",
    "a",          "a\r\nb\rc\nd",
    "a\r\n",      "a\r\r\n\n\rb",
    "\n\n\r\r\n", RandomText(5000),
};

// Pieces of 1 byte part each CR from its LF, so the counter has to remember a CR from one Feed to
// the next. The empty text is never fed at all and must still count as SplitLines counts it.
TEST(SourcePick, LinesAreCountedAsSplitLinesSplitsWhereverThePiecesEnd) {
  for (const std::string& text : kTexts) {
    for (const std::size_t piece : {1u, 2u, 3u, 64u, 100000u}) {
      LineCounter counter;
      for (std::size_t at = 0; at < text.size(); at += piece)
        counter.Feed(std::string_view(text).substr(at, piece));
      EXPECT_EQ(counter.Lines(), SplitLines(text).size())
          << "piece " << piece << ", text of " << text.size() << " bytes";
    }
  }
}

TEST(SourcePick, TheReaderTakesTheFileInPiecesUntilTheEnd) {
  test::TempDir dir;
  const std::string path = dir.Path() + "/talk.txt";
  for (const std::string& text : kTexts) {
    test::WriteFileBytes(path, text);
    SourceReader reader(path);
    int reads = 0;
    while (!reader.Read(1000)) ++reads;
    EXPECT_EQ(reader.Bytes(), text);
    EXPECT_EQ(reader.Lines(), SplitLines(text).size());
    // The Read that meets the end returns true and is not counted. 5000 bytes fill five reads of
    // 1000 exactly and a sixth finds the end, so reads is 5; the short texts end in their first
    // read, so it is 0.
    EXPECT_EQ(reads, static_cast<int>(text.size() / 1000)) << text.size();
    EXPECT_TRUE(reader.Done());
  }
  // A file that grows after it was opened is read to its new end.
  test::WriteFileBytes(path, "abc");
  // The reader is made while the file holds 3 bytes, so the size at that moment must not be what
  // ends the reading.
  SourceReader reader(path);
  {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs(std::string(10000, 'x').c_str(), f);
    std::fclose(f);
  }
  while (!reader.Read(1 << 20)) {
  }
  EXPECT_EQ(reader.Bytes(), "abc" + std::string(10000, 'x'));
}

TEST(SourcePick, WhatCannotBeRead) {
  test::TempDir dir;
  // The folder has to fail in the constructor just as the missing file does, since Read is not
  // called here.
  for (const std::string& path : {dir.Path() + "/missing.txt", dir.Path()}) {
    try {
      SourceReader reader(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
  }
}

TEST(SourcePick, ThePreviewShowsTheStartOfALargeFile) {
  const std::string line = std::string(30, 'x') + "\r\n";  // 32 bytes
  std::string manyLines;
  for (std::size_t i = 0; i < kPreviewLines + 10; ++i) manyLines += line;
  // Lines of 1000 bytes reach the byte limit before the line limit. The cut then falls back to the
  // last whole line, hence kPreviewBytes / 1000 * 1000.
  std::string wideLines;
  while (wideLines.size() < kPreviewBytes + 1000) wideLines += std::string(998, 'w') + "\r\n";
  // After the single "a" each two-byte character starts at an odd offset, so the even limit
  // kPreviewBytes falls inside one. The cut steps back a byte to keep the UTF-8 whole, hence
  // kPreviewBytes - 1.
  std::string oneLine = "a";
  while (oneLine.size() < kPreviewBytes + 10) oneLine += "\xC3\xA9";
  const struct {
    const char* name;
    std::string text;
    // False while more of the file is to come: the preview then counts as cut even where all the
    // text so far is shown, as with the 6 bytes of the second case.
    bool complete;
    PreviewPart part;
  } cases[] = {
      {"small, whole", "a\r\nb", true, {4, false}},
      {"small, more to come", "a\r\nb\r\n", false, {6, true}},
      {"empty", "", true, {0, false}},
      {"exactly the most lines",
       manyLines.substr(0, kPreviewLines * 32),
       true,
       {kPreviewLines * 32, false}},
      {"more lines than shown", manyLines, true, {kPreviewLines * 32, true}},
      {"more bytes than shown", wideLines, true, {kPreviewBytes / 1000 * 1000, true}},
      {"one line longer than the preview", oneLine, true, {kPreviewBytes - 1, true}},
  };
  for (const auto& c : cases) {
    const PreviewPart part = PreviewOf(c.text, c.complete);
    EXPECT_EQ(part.Bytes, c.part.Bytes) << c.name;
    EXPECT_EQ(part.Cut, c.part.Cut) << c.name;
  }
  EXPECT_EQ(PreviewNote(5000, 1612345),
            "[The preview ends here: it shows the first 5000 of 1612345 lines. Create uses "
            "the whole file.]");
  // A total of 0 means that the count is not known yet.
  EXPECT_EQ(PreviewNote(5000, 0),
            "[The preview ends here: it shows the first 5000 lines (the rest is being read). "
            "Create uses the whole file.]");
}

TEST(SourcePick, APickHoldsItsPathsBytesAndPreview) {
  test::TempDir dir;
  const std::string small = dir.Path() + "/birds.txt";
  const std::string large = dir.Path() + "/big.talk.txt";
  test::WriteFileBytes(small, "one\r\ntwo");
  std::string text;
  for (std::size_t i = 0; i < kPreviewLines + 5; ++i) text += "line\r\n";

  test::WriteFileBytes(large, text);
  SourcePick pick;
  pick.Pick(small, 1 << 20);
  EXPECT_TRUE(pick.Picked());
  EXPECT_FALSE(pick.Reading());
  EXPECT_EQ(pick.PagePath(), dir.Path() + "/birds.htm");
  EXPECT_EQ(pick.BaseName(), "birds");
  EXPECT_EQ(*pick.Bytes(), "one\r\ntwo");
  EXPECT_EQ(pick.PreviewText(), "one\r\ntwo");
  EXPECT_FALSE(pick.PreviewCut());

  // A large file: the preview at once, the rest a piece at a time; a build
  // holding the old bytes keeps them.
  const std::shared_ptr<const std::string> held = pick.Bytes();
  // The new pick must put another string in place rather than change the old one, because held
  // still points to that.
  pick.Pick(large, 100);
  EXPECT_EQ(*held, "one\r\ntwo");
  EXPECT_TRUE(pick.Reading());
  EXPECT_EQ(pick.Path(), large);
  // Bytes stays empty until the last piece is in; what has been read so far shows only in the
  // preview.
  EXPECT_EQ(*pick.Bytes(), "");
  EXPECT_TRUE(pick.PreviewCut());
  // 100 bytes: 16 lines and the start of the 17th.
  EXPECT_EQ(pick.PreviewLines(), 17u);
  EXPECT_EQ(pick.Note(), PreviewNote(17, 0));
  // Starts at 1 because the ReadOn that returns true ends the loop uncounted. The expected number
  // is the bytes left after the first 100, divided by 4096 and rounded up.
  int pieces = 1;
  while (!pick.ReadOn(4096)) ++pieces;
  EXPECT_EQ(pieces, static_cast<int>((text.size() - 100 + 4095) / 4096));
  EXPECT_EQ(*pick.Bytes(), text);
  // The total is known now, but the preview keeps the 17 lines it took from the first 100 bytes.
  EXPECT_EQ(pick.Note(), PreviewNote(17, kPreviewLines + 5));

  // A pick being read gives way to the next; a name that is gone or empty
  // leaves no pick.
  pick.Pick(large, 100);
  pick.Pick(small, 100);
  EXPECT_FALSE(pick.Reading());
  EXPECT_EQ(*pick.Bytes(), "one\r\ntwo");
  for (const std::string& gone : {dir.Path() + "/gone.txt", std::string()}) {
    pick.Pick(gone, 100);
    EXPECT_FALSE(pick.Picked());
    EXPECT_EQ(*pick.Bytes(), "");
  }
}

TEST(SourcePick, AFileThatCannotBeReadIsNoPick) {
  test::TempDir dir;
  const std::string path = dir.Path() + "/birds.txt";
  test::WriteFileBytes(path, "one");
  SourcePick pick;
  pick.Pick(path, 100);
  const std::string fifo = dir.Path() + "/fifo.txt";
  // An ordinary open of a FIFO for reading waits for a writer, and none comes here, so a pick that
  // did that would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    pick.Pick(fifo, 100);
    ADD_FAILURE() << "a FIFO was picked";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + fifo + " (not a regular file)");
  }
  // The failed pick also drops birds.txt, which was picked before it.
  EXPECT_FALSE(pick.Picked());
  EXPECT_EQ(*pick.Bytes(), "");
  EXPECT_EQ(pick.PagePath(), "");
}

}  // namespace
}  // namespace glenvor
