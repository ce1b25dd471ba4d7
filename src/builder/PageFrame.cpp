/*
 * Makes a tab strip line by writing the slide's number for each "#".
 */
#include "builder/PageFrame.h"

#include "util/TextUtil.h"

namespace glenvor {

std::string TabLine(std::string_view pattern, int number) {
  return ReplaceAll(pattern, "#", std::to_string(number));
}

}  // namespace glenvor
