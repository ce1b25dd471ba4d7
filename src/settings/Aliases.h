#pragma once
// Aliases: named directories for the settings file, configured as
// name=directory lines in a plain file beside the program.

#include <stdexcept>
#include <string>

namespace glenvor {

class AliasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// <program directory>/glenvor.aliases
std::string DefaultAliasFile();

// The directory configured for `name` (letter case ignored, first line
// wins). Throws AliasError when the file cannot be read, or when the name
// is not there or has an empty directory.
std::string AliasPath(const std::string& name, const std::string& aliasFile = DefaultAliasFile());

}  // namespace glenvor
