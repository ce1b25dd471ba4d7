#pragma once
// What the input dialog's edit box must hold: the checks, the dialog's date
// notation and the pick-list help. Plain functions of the box's text and the
// dialog's settings; the window only reads and writes the box.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/DialogTypes.h"
#include "util/Calendar.h"  // DayNumber

namespace glenvor {

// Date-times are days since 30 December 1899 at 00:00.
inline constexpr double BeginningOfTime = 0.0;
inline constexpr double EndOfTime = 1.0e20;
inline constexpr double NoDate = -1.0;

// Today's local date at midnight.
double LocalToday();

// The date notation: a first letter B, E, T or N for the four words, or
// exactly six digits DDMMYY (20YY up to 57, 19YY from 58).
std::optional<double> ParseDate(std::string_view text, double today);

// A decimal number read as a 32-bit float: blanks around it, an optional
// sign, digits with at most one `decimalSeparator`, an optional exponent.
// Too large for a float gives nothing; too small gives 0.
std::optional<float> ConvertNumber(std::string_view text, char decimalSeparator);

// The one pick-list entry that begins with `typed` (any case), in the
// list's own case; `typed` unchanged when none or several do.
std::string CompleteChoice(const std::string& pickList, const std::string& typed);

// The entry after the one in the box, upper-cased; after the last, the
// first. A box holding only the beginning of entries (or nothing) gets the
// first entry that begins with it; a text that begins no entry stays.
std::string NextChoice(const std::string& pickList, const std::string& boxText);

// The pick list's first entry: the box's initial text.
std::string FirstChoice(const std::string& pickList);

bool IsDateCheck(InputCheck check);

// The reference date of the two reference checks: the initial value when it
// is a date, else today.
double ReferenceDateFor(const std::string& initialValue, double today);

struct InputContext {
  InputCheck Check = icNone;
  std::string InitialValue;  // for icPickList the '|'-separated entries
  double ReferenceDate = 0.0;
  double Today = 0.0;
  char DecimalSeparator = '.';
};

bool IsInputValid(const std::string& boxText, const InputContext& context);

// A typed character that fills the whole box (a pick-list entry it alone
// begins, or a date word), or nothing when it is typed as usual.
std::optional<std::string> KeyPressText(char typed, const InputContext& context);

}  // namespace glenvor
