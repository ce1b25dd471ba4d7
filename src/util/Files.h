#pragma once
// Whole files as bytes, and the error every file operation reports.

#include <stdexcept>
#include <string>
#include <string_view>

namespace glenvor {

// A file that could not be opened, read or written. The message is the one
// shown to the user ("Cannot open file style").
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whole-file byte access. Failures throw FileError with "Cannot open file
// <path>" or "Cannot create file <path>".
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view data);

// A regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

}  // namespace glenvor
