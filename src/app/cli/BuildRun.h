#pragma once
// glenvor-build as a whole: the command line read, each page built, and
// with --watch built again on every change.

#include <string>
#include <vector>

namespace glenvor {

// Runs glenvor-build with `args` (without the program's name); returns the
// exit status: 0 every page written, 1 one not, 2 a usage error.
int Run(const std::vector<std::string>& args);

}  // namespace glenvor
