#pragma once
// Whole files as bytes, the error every file operation reports, and the
// checks that keep the program to regular files.

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace glenvor {

// A file that could not be opened, read or written. The message is the one
// shown to the user ("Cannot open file style"); the system's error number,
// when one is known and not already told in the message, rides along so a
// caller that shows more can name the reason.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message, int error = 0)
      : std::runtime_error(message), error_(error) {}
  // The errno of the failure, or 0.
  int Errno() const { return error_; }

 private:
  int error_;
};

// What follows a file's name in a message when it is a FIFO, a device or
// anything else that is not a regular file.
inline constexpr const char* kNotRegularFile = "not a regular file";

// Opens a regular file (or a link to one) for reading and returns its
// descriptor (closed on exec). Anything else is refused without waiting on
// it: a FIFO or a device gets FileError "Cannot open file <path> (not a
// regular file)"; a folder, a missing or an unreadable file "Cannot open
// file <path>" with the errno.
int OpenRegularFile(const std::string& path);

// The whole file as bytes. Throws FileError as OpenRegularFile does, and
// "Cannot open file <path>" with the errno for a failed read.
std::string ReadFileBytes(const std::string& path);

// Writes all of `data` to `fd`, going on after a write cut short or
// interrupted by a signal. Returns 0, or the errno of the failed write.
int WriteAll(int fd, std::string_view data);

// Reads what is there, up to `size` bytes, going on after a read
// interrupted by a signal; `got` is how much came (0 at the end of the
// file). Returns 0, or the errno of the failed read.
int ReadSome(int fd, char* buffer, std::size_t size, std::size_t& got);

// A regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);

// Which file a path or a descriptor stands for, whatever its name.
struct FileId {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const FileId&) const = default;
};
// Links followed; none when nothing is there.
std::optional<FileId> IdOf(const std::string& path);
std::optional<FileId> IdOf(int fd);

// An advisory lock on a folder, held while the object lives: programs that
// replace files in one folder take turns. It is taken on the folder itself,
// so nothing is added beside the files, and it works whether or not the
// file to be replaced exists yet. A folder that cannot be opened is not
// locked (whatever is to be written there then fails on its own).
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace glenvor
