#pragma once
// Whole files as bytes, and the error every file operation reports.

#include <stdexcept>
#include <string>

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

// The whole file as bytes. Throws FileError "Cannot open file <path>" with
// the errno.
std::string ReadFileBytes(const std::string& path);

// A regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);

}  // namespace glenvor
