#include "builder/BufferLineSource.h"
#include "builder/LineSource.h"
#include "support/TempDir.h"
#include "util/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  // A FIFO is refused at once rather than waited on.
  const std::string fifo = TempPath();
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    FileLineSource source(fifo);
    ADD_FAILURE() << "a FIFO was opened";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + fifo + " (not a regular file)");
  }
  std::remove(fifo.c_str());
}

// Read again from the start, from anywhere: the same lines, also when the
// end was reached or a CR LF straddled two chunks.
TEST(FileLineSource, RewindReadsTheSameLinesAgain) {
  const std::string text = "a\r\nbb\rccc\n\r\nlast";
  const std::string path = TempPath();
  WriteFileBytes(path, text);
  const Lines want = SplitLines(text);
  for (const std::size_t chunk : {1u, 2u, 5u, 4096u}) {
    for (std::size_t taken = 0; taken <= want.size() + 1; ++taken) {
      FileLineSource source(path, chunk);
      std::string_view line;
      for (std::size_t i = 0; i < taken; ++i) source.Next(line);
      source.Rewind();
      EXPECT_EQ(ReadAll(source), want) << "chunk " << chunk << ", after " << taken;
    }
  }
  std::remove(path.c_str());
}

// A source read twice tells whether both readings saw one text: whatever
// was written to it meanwhile, even the same length or the same bytes
// again, counts; a file left alone does not.
TEST(FileLineSource, NoticesAChangeBetweenTwoReadings) {
  const std::string text = "a\nbb\nccc\n";
  struct Case {
    const char* what;
    const char* becomes;  // nullptr: left alone
    bool changed;
  };
  const Case cases[] = {
      {"left alone", nullptr, false},
      {"the same length", "a\nbX\nccc\n", true},
      {"grown", "a\nbb\nccc\nd\n", true},
      {"cut short", "a\nbb\n", true},
      {"the same bytes written again", "a\nbb\nccc\n", true},
  };
  const std::string path = TempPath();
  for (const Case& c : cases) {
    for (const bool during : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (during ? ", during the second reading" : ", between"));
      WriteFileBytes(path, text);
      FileLineSource source(path, 2);
      std::string_view line;
      ASSERT_TRUE(source.Next(line));  // the first reading stops early
      EXPECT_FALSE(source.Changed());  // nothing to compare with yet
      const auto change = [&] {
        if (c.becomes) WriteFileBytes(path, c.becomes);
      };
      if (!during) change();
      source.Rewind();
      ASSERT_TRUE(source.Next(line));
      if (during) change();
      while (source.Next(line)) {
      }
      EXPECT_EQ(source.Changed(), c.changed);
    }
  }
  std::remove(path.c_str());
}

// A file that grows while it is read (a log, `yes > talk.txt`) is read as
// far as it went when the reading began, by every reading, so that it has
// an end; when the first reading read all of that, text added after it is
// no change. Only once a reading finds the text changed does the next go
// as far as the file goes then.
TEST(FileLineSource, ReadsNoFurtherThanTheSizeAtTheStart) {
  const std::string path = TempPath();
  for (const std::size_t chunk : {1u, 3u, 4096u}) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    WriteFileBytes(path, "a\nbb\nccc\n");
    FileLineSource source(path, chunk);
    const auto append = [&path](const char* more) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, more, std::strlen(more)), static_cast<ssize_t>(std::strlen(more)));
      ::close(fd);
    };
    std::string_view line;
    ASSERT_TRUE(source.Next(line));
    append("written during the first reading\n");
    EXPECT_EQ(ReadAll(source), (Lines{"bb", "ccc"}));
    source.Rewind();
    append("written between the readings\n");
    EXPECT_EQ(ReadAll(source), (Lines{"a", "bb", "ccc"}));
    EXPECT_FALSE(source.Changed());

    // Changed within what was read: the next reading takes the file as it is.
    WriteFileBytes(path, "a\nbX\nccc\nd\n");
    source.Rewind();
    EXPECT_EQ(ReadAll(source), (Lines{"a", "bX", "ccc"}));
    EXPECT_TRUE(source.Changed());
    source.Rewind();
    EXPECT_EQ(ReadAll(source), (Lines{"a", "bX", "ccc", "d"}));
  }
  std::remove(path.c_str());
}

// A stop asked for ends the reading of a file at its next read: no more
// lines, and the error of an interrupted read; once the stop is let go,
// files read as before.
TEST(FileLineSource, AStopEndsTheReading) {
  const std::string path = TempPath();
  WriteFileBytes(path, "a\nbb\nccc\n");
  bool stop = false;
  {
    const StopReadsWhen stopped([&stop] { return stop; });
    FileLineSource source(path, 3);
    std::string_view line;
    ASSERT_TRUE(source.Next(line));
    stop = true;
    try {
      while (source.Next(line)) ADD_FAILURE() << "read after the stop: " << line;
      ADD_FAILURE() << "the reading ended as if the file did";
    } catch (const FileError& e) {
      EXPECT_EQ(e.Errno(), EINTR);
    }
    EXPECT_THROW(ReadFileBytes(path), FileError);
  }
  FileLineSource source(path, 3);
  EXPECT_EQ(ReadAll(source), (Lines{"a", "bb", "ccc"}));
  EXPECT_EQ(ReadFileBytes(path), "a\nbb\nccc\n");
}

// A descriptor reads again from where the reading began when it is a file;
// a pipe cannot go back, and a ReplaySource reads again what it kept.
TEST(FileLineSource, ADescriptorGoesBackOnlyWhenItCan) {
  const std::string path = TempPath();
  WriteFileBytes(path, "skipped\na\nb\n");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 8, SEEK_SET), 8);
  {
    FileLineSource file(fd, "stdin", 1);
    EXPECT_TRUE(file.CanRewind());
    EXPECT_EQ(ReadAll(file), (Lines{"a", "b"}));
    file.Rewind();
    EXPECT_EQ(ReadAll(file), (Lines{"a", "b"}));
  }
  ::close(fd);
  std::remove(path.c_str());

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "1\n2\n3\n4\n", 8), 8);
  ::close(ends[1]);
  FileLineSource pipe(ends[0], "stdin", 3);
  EXPECT_FALSE(pipe.CanRewind());
  ReplaySource replay(pipe);
  EXPECT_TRUE(replay.CanRewind());
  std::string_view line;
  ASSERT_TRUE(replay.Next(line));
  ASSERT_TRUE(replay.Next(line));
  replay.Rewind();
  EXPECT_FALSE(replay.CanRewind());
  EXPECT_EQ(ReadAll(replay), (Lines{"1", "2", "3", "4"}));
  ::close(ends[0]);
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
  source.Rewind();
  EXPECT_TRUE(source.Has(3));
  EXPECT_EQ(ReadAll(source), lines);
}
