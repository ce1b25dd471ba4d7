#pragma once
// A file replaced whole or not at all: the new content goes into a hidden
// temporary file in the same folder, which is synced and then renamed over
// the file, so a reader (or a crash) sees the old file or the new one,
// never a part.

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace glenvor {

class AtomicFile {
 public:
  // Starts the temporary file beside `path`, or beside the file it names
  // when `path` is a link (the link stays). A failure here or in any later
  // step is remembered and reported by Commit, so a caller can write the
  // whole content without checking each step.
  explicit AtomicFile(std::string path);
  // Removes the temporary file unless it was committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Buffered: large contents go out in large blocks.
  void Append(std::string_view data) {
    if (buffer_ && data.size() < kBlock - used_) {
      std::memcpy(buffer_.get() + used_, data.data(), data.size());
      used_ += data.size();
    } else {
      AppendSlow(data);
    }
  }
  // Writes out what is buffered, syncs it to the disk and closes it; the
  // file is then complete but not yet in place.
  void Finish();
  // Finishes when not yet done and renames the file over `path`. Throws
  // FileError "Cannot create file <path> (<reason>)" when any step failed;
  // the temporary file is then removed.
  void Commit();
  // Drops the temporary file; `path` is left as it was.
  void Abort();

 private:
  static constexpr std::size_t kBlock = 256 * 1024;

  void AppendSlow(std::string_view data);
  void Flush();
  void Write(const char* data, std::size_t size);
  void Fail(int error);

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  int error_ = 0;  // the first failure's errno
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool committed_ = false;
};

}  // namespace glenvor
