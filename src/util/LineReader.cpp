#include "util/LineReader.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "util/Files.h"

namespace glenvor {

ByteBuffer::~ByteBuffer() { std::free(data_); }

void ByteBuffer::Append(std::string_view bytes) {
  if (bytes.size() > capacity_ - size_) {
    // Half again as much: a line that just passed the last size wastes at
    // most a third of the block.
    std::size_t capacity = capacity_ < 256 ? 256 : capacity_ + capacity_ / 2;
    if (capacity < size_ + bytes.size()) capacity = size_ + bytes.size();
    char* data = static_cast<char*>(std::realloc(data_, capacity));
    if (!data) throw std::bad_alloc();
    data_ = data;
    capacity_ = capacity;
  }
  if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void ByteBuffer::Swap(ByteBuffer& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
}

namespace {

std::uint64_t Mixed(std::uint64_t state, std::uint64_t word) {
  return std::rotl((state ^ word) * 0x9E3779B97F4A7C15ull, 29);
}

std::uint64_t WordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

}  // namespace

void StreamHash::Mix(std::uint64_t word) {
  state_[lane_] = Mixed(state_[lane_], word);
  lane_ = (lane_ + 1) & 3;
}

void StreamHash::Feed(std::string_view bytes) {
  const auto put = [this](char c) {
    word_ |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * have_);
    if (++have_ == 8) {
      Mix(word_);
      word_ = 0;
      have_ = 0;
    }
  };
  while (have_ != 0 && !bytes.empty()) {
    put(bytes.front());
    bytes.remove_prefix(1);
  }
  while (lane_ != 0 && bytes.size() >= 8) {
    Mix(WordAt(bytes.data()));
    bytes.remove_prefix(8);
  }
  for (; bytes.size() >= 32; bytes.remove_prefix(32)) {
    const char* const p = bytes.data();
    state_[0] = Mixed(state_[0], WordAt(p));
    state_[1] = Mixed(state_[1], WordAt(p + 8));
    state_[2] = Mixed(state_[2], WordAt(p + 16));
    state_[3] = Mixed(state_[3], WordAt(p + 24));
  }
  while (bytes.size() >= 8) {
    Mix(WordAt(bytes.data()));
    bytes.remove_prefix(8);
  }
  for (const char c : bytes) put(c);
}

std::uint64_t StreamHash::Value() const {
  StreamHash end = *this;
  end.Mix(end.word_ ^ (std::uint64_t{end.have_} << 60));
  std::uint64_t value = end.lane_;
  for (const std::uint64_t lane : end.state_) value = Mixed(value, lane);
  return value;
}

LineReader::LineReader(int fd, std::string name, std::size_t chunk)
    : fd_(fd),
      name_(std::move(name)),
      chunk_(chunk ? chunk : 1),
      buffer_(std::make_unique_for_overwrite<char[]>(chunk_)) {
  regular_ = TakeStamp(began_);
  SetLimit();
}

void LineReader::SetLimit() {
  // A file that tells no size (those of /proc) is read to its end.
  const off_t at = regular_ && began_.Size > 0 ? ::lseek(fd_, 0, SEEK_CUR) : -1;
  limited_ = at >= 0;
  limit_ = limited_ && began_.Size > at ? static_cast<std::uint64_t>(began_.Size - at) : 0;
  limitEnd_ = began_.Size;
}

bool LineReader::TakeStamp(Stamp& stamp) const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = {st.st_size, st.st_ino, st.st_mtim, st.st_ctim};
  return true;
}

void LineReader::Saw(std::string_view bytes) {
  if (second_ && !prefixSeen_ && now_.Bytes + bytes.size() >= before_.Bytes) {
    // Where the reading before stopped: the hash of the same stretch.
    const std::size_t upTo = static_cast<std::size_t>(before_.Bytes - now_.Bytes);
    now_.Hash.Feed(bytes.substr(0, upTo));
    prefixHash_ = now_.Hash.Value();
    prefixSeen_ = true;
    now_.Hash.Feed(bytes.substr(upTo));
  } else {
    now_.Hash.Feed(bytes);
  }
  now_.Bytes += bytes.size();
}

bool LineReader::Fill() {
  if (now_.AtEnd) return false;
  std::size_t want = chunk_;
  if (limited_) {
    const std::uint64_t left = limit_ - std::min(limit_, now_.Bytes);
    if (left < want) want = static_cast<std::size_t>(left);
    if (want == 0) {
      now_.AtEnd = true;
      return false;
    }
  }
  std::size_t got = 0;
  if (const int error = ReadSome(fd_, buffer_.get(), want, got))
    throw FileError::CannotOpen(name_, error);
  if (got == 0) {
    now_.AtEnd = true;
    return false;
  }
  rest_ = std::string_view(buffer_.get(), got);
  Saw(rest_);
  // All there is to read is read: this reading saw the whole text.
  if (limited_ && now_.Bytes >= limit_) now_.AtEnd = true;
  return true;
}

bool LineReader::Next(std::string_view& line) {
  // A line within the chunk is handed out where it lies; one that runs over
  // the end of the chunk is gathered in joined_.
  bool started = false;
  for (;;) {
    if (rest_.empty() && !Fill()) {
      if (started) line = joined_.View();
      return started;
    }
    const LineSplitter::Piece piece = splitter_.Take(rest_);
    if (piece.Ends) {
      if (started) {
        joined_.Append(piece.Text);
        line = joined_.View();
      } else {
        line = piece.Text;
      }
      return true;
    }
    if (piece.Text.empty()) continue;  // only the LF of a CR LF cut in two
    if (!started) joined_.Clear();
    joined_.Append(piece.Text);
    started = true;
  }
}

bool LineReader::Next(ByteBuffer& line) {
  std::string_view view;
  if (!Next(view)) return false;
  if (view.data() == joined_.View().data() && !view.empty())
    line.Swap(joined_);
  else
    line.Assign(view);
  return true;
}

void LineReader::Restart() {
  // A text found changed is read again as far as it goes now.
  const bool newText = Changed();
  before_ = now_;
  beganBefore_ = began_;
  second_ = true;
  now_ = Reading();
  prefixSeen_ = before_.Bytes == 0;
  prefixHash_ = now_.Hash.Value();
  rest_ = {};
  joined_.Clear();
  splitter_.Reset();
  regular_ = TakeStamp(began_) && regular_;
  if (newText) SetLimit();
}

bool LineReader::Changed() const {
  if (!second_) return false;
  if (regular_) {
    Stamp stamp;
    if (!TakeStamp(stamp)) return true;
    const auto same = [](const timespec& a, const timespec& b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // Grown past the end both readings stop at, the reading before having
    // read everything up to there: the hashes of what both read tell
    // whether the text changed.
    const bool grownPastEnd = limited_ && beganBefore_.Size == limitEnd_ &&
                              stamp.Size > beganBefore_.Size && before_.AtEnd &&
                              before_.Bytes == limit_;
    if (stamp.Inode != beganBefore_.Inode) return true;
    if (!grownPastEnd &&
        (stamp.Size != beganBefore_.Size || !same(stamp.Modified, beganBefore_.Modified) ||
         !same(stamp.Changed, beganBefore_.Changed)))
      return true;
  }
  if (!prefixSeen_) return now_.AtEnd;  // shorter than before
  if (prefixHash_ != before_.Hash.Value()) return true;
  // The reading before found the end there; this one found more.
  return before_.AtEnd && now_.Bytes > before_.Bytes;
}

}  // namespace glenvor
