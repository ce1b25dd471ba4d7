#pragma once
// Bytes written to an open descriptor in large blocks, the first failure
// kept: a caller writes its whole content and asks once at the end.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace glenvor {

class DescriptorWriter {
 public:
  // `fd` stays the caller's; -1 until SetDescriptor gives one.
  explicit DescriptorWriter(int fd = -1) : fd_(fd) {}
  DescriptorWriter(const DescriptorWriter&) = delete;
  DescriptorWriter& operator=(const DescriptorWriter&) = delete;

  void SetDescriptor(int fd) { fd_ = fd; }

  // Short pieces are gathered; a piece of a block or more goes out as it is.
  void Append(std::string_view data) {
    if (buffer_ && data.size() < kBlock - used_) {
      std::memcpy(buffer_.get() + used_, data.data(), data.size());
      used_ += data.size();
    } else {
      AppendSlow(data);
    }
  }
  // Writes out what is gathered. Returns Error().
  int Flush();
  // The errno of the first failed write (or of Fail), 0 while none failed.
  // Nothing is written after a failure.
  int Error() const { return error_; }
  // Stops every later write, as a failed write does; the first error stays.
  void Fail(int error) {
    if (error_ == 0) error_ = error;
  }
  // Forgets what is gathered and lets go of the buffer.
  void Drop() {
    used_ = 0;
    buffer_.reset();
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{256} * 1024;

  void AppendSlow(std::string_view data);
  void Write(std::string_view data);

  int fd_;
  int error_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace glenvor
