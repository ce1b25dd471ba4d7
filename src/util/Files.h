#pragma once
// Whole files as bytes, and the error every file operation reports.

#include <stdexcept>
#include <string>

namespace glenvor {

// A file that could not be opened, read or written. The message is the one
// shown to the user ("Cannot open file style").
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file as bytes. Throws FileError "Cannot open file <path>".
std::string ReadFileBytes(const std::string& path);

// A regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);

}  // namespace glenvor
