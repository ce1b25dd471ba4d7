#include "ui/MainMessages.h"

#include "util/System.h"
#include "util/Version.h"

namespace glenvor {

std::string AboutMessage() {
  // The project has no web pages yet: the box names the licence and where
  // the installed documentation is, nothing that is not there.
  return ExeStamp() +
         "|Glenvor developers 2026"
         "|Free software under the MIT licence"
         "|"
         "|Version " +
         kVersion +
         ". The manual pages glenvor(1) and glenvor-build(1)"
         "|and the README in share/doc/glenvor tell more.";
}

}  // namespace glenvor
