#pragma once
// Lines read from a file a chunk at a time, split by LineSplitter, with the
// bytes unchanged. A line is held once: within the chunk when it fits,
// otherwise gathered in a buffer that grows in place, so the memory a long
// line takes stays close to its length. Each reading is remembered (how far
// it went, a hash of what it read, and the file's size and times), so that
// a caller reading a file twice can tell whether both readings saw the same
// text. A regular file is read no further than the size it had when the
// reader began (or when a reading found the text changed), so a file that
// grows without end (a log, `yes > talk.txt`) still has an end.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "util/LineSplit.h"

namespace glenvor {

// Bytes that grow in place: a large block is grown with realloc, which the
// system does without a copy, so growing never needs the old and the new
// block at once. Throws std::bad_alloc when memory runs out.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer();
  ByteBuffer(ByteBuffer&& other) noexcept { Swap(other); }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    Swap(other);
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Never a null pointer, even when empty: some scans take null for "not found".
  std::string_view View() const { return {data_ ? data_ : "", size_}; }
  std::size_t Size() const { return size_; }
  void Clear() { size_ = 0; }
  void Append(std::string_view bytes);
  void Assign(std::string_view bytes) {
    Clear();
    Append(bytes);
  }
  void Swap(ByteBuffer& other) noexcept;

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A hash of a byte stream that does not depend on where the stream was cut
// into pieces. Not for adversaries: it tells two readings of a file apart.
class StreamHash {
 public:
  void Feed(std::string_view bytes);
  std::uint64_t Value() const;

 private:
  void Mix(std::uint64_t word);

  // Four lanes, the words taking turns: four chains of multiplications
  // run side by side where one would wait on the one before.
  std::uint64_t state_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                             0x082EFA98EC4E6C89ull};
  unsigned lane_ = 0;       // the lane of the next word
  std::uint64_t word_ = 0;  // bytes not yet mixed in, fewer than eight
  unsigned have_ = 0;
};

class LineReader {
 public:
  // Reads from `fd`, which the caller keeps open, from where it stands.
  // `name` stands for the file in messages; `chunk` is how much is read at
  // a time.
  LineReader(int fd, std::string name, std::size_t chunk);
  // The next line, valid until the next call; false at the end. Throws
  // FileError "Cannot open file <name>" with the errno of a failed read.
  bool Next(std::string_view& line);
  // As Next, into `line`: a line gathered in the reader's own buffer is
  // handed over without a copy.
  bool Next(ByteBuffer& line);
  // A new reading: the caller has put the descriptor back where the first
  // reading began.
  void Restart();
  // For a regular file: the text this reading saw is not the text the
  // reading before it saw, or the file was written since that reading
  // began. A file that only grew past the end both readings stop at has
  // not changed when the reading before read all of it up to there and
  // this one read the same bytes (the size and times alone cannot tell
  // text added at the end from a longer text saved in place). False before
  // a second reading and for a pipe.
  bool Changed() const;

 private:
  struct Stamp {
    off_t Size = 0;
    ino_t Inode = 0;
    timespec Modified{};
    timespec Changed{};
  };
  // What a reading saw.
  struct Reading {
    std::uint64_t Bytes = 0;  // read from the file
    StreamHash Hash;          // of those bytes
    bool AtEnd = false;       // the reading got to the end of the file
  };

  bool Fill();
  void Saw(std::string_view bytes);
  bool TakeStamp(Stamp& stamp) const;
  // The end of the readings to come: the size the file has now (began_),
  // from where the descriptor stands.
  void SetLimit();

  int fd_;
  std::string name_;
  std::size_t chunk_;
  std::unique_ptr<char[]> buffer_;
  std::string_view rest_;  // read and not yet handed out
  ByteBuffer joined_;      // a line that runs over the end of the chunk
  LineSplitter splitter_;

  Reading now_;
  Reading before_;
  bool second_ = false;           // before_ holds a reading
  std::uint64_t prefixHash_ = 0;  // of this reading's first before_.Bytes bytes
  bool prefixSeen_ = false;       // this reading got that far
  bool regular_ = false;          // a regular file, whose stamp tells
  Stamp began_{};                 // when this reading began
  Stamp beganBefore_{};           // when the reading before it began
  // For a regular file with a size: the bytes a reading takes at most
  // (limit_), and the file's size when that was set (limitEnd_).
  bool limited_ = false;
  std::uint64_t limit_ = 0;
  off_t limitEnd_ = 0;
};

}  // namespace glenvor
