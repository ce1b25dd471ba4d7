#pragma once
// The kinds of the message dialog and the checks of its input box.

#include <cstdint>

namespace glenvor {

enum DialogKind : std::uint8_t {
  dkInformation = 0,
  dkAlert = 1,
  dkChoice = 2,
  dkInput = 3,
};

enum InputCheck : std::uint8_t {
  icNone = 0,
  icNotBlank = 1,
  icPickList = 2,
  icInteger = 3,
  icPositiveInteger = 4,
  icNonNegativeInteger = 5,
  icNumber = 6,
  icPositiveNumber = 7,
  icNonNegativeNumber = 8,
  icDate = 9,
  icDateUpToToday = 10,
  icDateFromToday = 11,
  icDateUpToReference = 12,
  icDateFromReference = 13,
};

}  // namespace glenvor
