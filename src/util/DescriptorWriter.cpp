#include "util/DescriptorWriter.h"

#include "util/Files.h"

namespace glenvor {

void DescriptorWriter::AppendSlow(std::string_view data) {
  if (error_ != 0) return;
  if (used_ + data.size() > kBlock) Flush();
  if (data.size() >= kBlock) {
    // A large piece goes out as it is rather than through the buffer.
    Write(data);
    return;
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBlock);
  std::memcpy(buffer_.get() + used_, data.data(), data.size());
  used_ += data.size();
}

int DescriptorWriter::Flush() {
  Write(std::string_view(buffer_.get(), used_));
  used_ = 0;
  return error_;
}

void DescriptorWriter::Write(std::string_view data) {
  if (error_ != 0 || data.empty()) return;
  error_ = WriteAll(fd_, data);
}

}  // namespace glenvor
