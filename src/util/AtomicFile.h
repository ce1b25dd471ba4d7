#pragma once
// A file replaced whole or not at all: the new content goes into a
// temporary file in the same folder, which is synced and then renamed over
// the file, so a reader (or a crash) sees the old file or the new one,
// never a part.

#include <string>
#include <string_view>

#include "util/DescriptorWriter.h"
#include "util/TempFiles.h"

namespace glenvor {

class AtomicFile {
 public:
  // Anonymous: a file without a name until it is committed (where the
  // system offers one), so that nothing is left behind even when the
  // program is killed; Named: always a hidden named file beside the target.
  enum class Temporary { Anonymous, Named };

  // Starts the temporary file beside `path`, or beside the file it names
  // when `path` is a link (the link stays; a link that MayFollowLink
  // refuses is a failure). Only a regular file that may be written is
  // replaced; it passes on only the mode InheritedMode allows: a folder, a FIFO or a device at
  // `path`, or a file without write permission, is a failure. A failure here or in any later step
  // is remembered and reported by Check and Commit, so a caller can write the whole content without
  // checking each step.
  explicit AtomicFile(std::string path, Temporary kind = Temporary::Anonymous);
  // Removes the temporary file unless it was committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Buffered: large contents go out in large blocks.
  void Append(std::string_view data) { out_.Append(data); }
  // The same, for a writer of lines that takes a writer.
  DescriptorWriter& Out() { return out_; }
  // Throws, as Commit does, when a step so far has failed.
  void Check();
  // Writes out what is buffered and syncs it to the disk; the file is then
  // complete but not yet in place.
  void Finish();
  // Finishes when not yet done and puts the file in place of `path`.
  // Throws FileError "Cannot create file <path> (<reason>)" when any step
  // failed; the temporary file is then removed and `path` left as it was.
  void Commit();
  // Drops the temporary file; `path` is left as it was.
  void Abort();

 private:
  void OpenNamed();
  void Fail(int error);
  void Fail(const char* reason);
  [[noreturn]] void Throw();

  std::string path_;
  std::string folder_;  // where the temporary file lives ("" for the current folder)
  std::string name_;    // the target's file name
  std::string temp_;    // the temporary file's name, once it has one
  TempRegistration registration_;
  int fd_ = -1;
  bool anonymous_ = false;
  bool finished_ = false;
  std::string failure_;  // the first failure's reason
  DescriptorWriter out_;
  bool committed_ = false;
};

}  // namespace glenvor
