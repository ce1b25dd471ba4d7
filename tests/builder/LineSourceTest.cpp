#include "builder/BufferLineSource.h"
#include "builder/LineSource.h"
#include "support/TempDir.h"
#include "util/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace glenvor;
using glenvor::test::WriteFileBytes;

namespace {

Lines ReadAll(LineSource& source) {
  Lines lines;
  std::string_view line;
  while (source.Next(line)) lines.emplace_back(line);
  return lines;
}

std::string TempPath() {
  char pattern[] = "/tmp/glenvor-lines-XXXXXX";
  const int fd = ::mkstemp(pattern);
  EXPECT_GE(fd, 0);
  ::close(fd);
  return pattern;
}

}  // namespace

// The file is read a chunk at a time; whatever the chunk size, the lines are
// those of SplitLines on the whole file, breaks that straddle two chunks
// (CR | LF) included. The same text held in memory splits the same way.
TEST(LineSources, SplitLikeSplitLines) {
  std::string random;
  unsigned state = 12345;
  const char pieces[] = {'a', 'b', ' ', '\r', '\n', '\0', '\xFF', '\x80', '"'};
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    random += pieces[(state >> 16) % sizeof pieces];
  }
  const std::string texts[] = {
      "",
      "\n",
      "\r\n",
      "\r",
      "a",
      "a\r\nb\rc\nd",
      "a\r\n",
      "a\r\r\n\n\rb",
      "\n\n\r\r\n",
      std::string("nul\0in\r\nline\0", 14),
      std::string(1000, 'x') + "\r\n" + std::string(999, 'y'),
      random,
  };
  const std::string path = TempPath();
  for (const auto& text : texts) {
    WriteFileBytes(path, text);
    const Lines want = SplitLines(text);
    BufferLineSource buffer(text);
    EXPECT_EQ(ReadAll(buffer), want) << "in memory, text of " << text.size() << " bytes";
    for (const std::size_t chunk : {1u, 2u, 3u, 7u, 64u, 256u * 1024u}) {
      FileLineSource source(path, chunk);
      EXPECT_EQ(ReadAll(source), want)
          << "chunk " << chunk << ", text of " << text.size() << " bytes";
    }
    // The same through a descriptor opened elsewhere, which stays open.
    const int fd = ::open(path.c_str(), O_RDONLY);
    {
      FileLineSource source(fd, "stdin", 3);
      EXPECT_EQ(ReadAll(source), want) << "descriptor, text of " << text.size() << " bytes";
    }
    EXPECT_EQ(::close(fd), 0);
  }
  std::remove(path.c_str());
}

TEST(FileLineSource, WhatCannotBeOpened) {
  EXPECT_THROW(FileLineSource("/nonexistent/x.txt"), FileError);
  try {
    FileLineSource source("/tmp");
    ADD_FAILURE() << "a folder was opened";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file /tmp");
    EXPECT_EQ(e.Errno(), EISDIR);
  }
  // A descriptor that cannot be read names the source as told.
  try {
    FileLineSource source(-1, "stdin");
    std::string_view line;
    source.Next(line);
    ADD_FAILURE() << "a closed descriptor was read";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file stdin");
    EXPECT_EQ(e.Errno(), EBADF);
  }
}

TEST(LookaheadSource, LooksAheadWithoutLosingLines) {
  const Lines lines = {"1", "2", "3"};
  LinesSource inner(lines);
  LookaheadSource source(inner);
  EXPECT_TRUE(source.Has(2));
  std::string_view line;
  ASSERT_TRUE(source.Next(line));
  EXPECT_EQ(line, "1");
  EXPECT_TRUE(source.Has(2));
  EXPECT_FALSE(source.Has(3));
  EXPECT_EQ(ReadAll(source), (Lines{"2", "3"}));
  EXPECT_FALSE(source.Has(1));
}
