/*
 * Decides whether the text in the input box is acceptable and helps fill it in. IsInputValid picks
 * the rule from the context's Check and leaves the reading to ParseDate, ConvertNumber, ParseInt32
 * or CompleteChoice, whose empty result means the text cannot be read. KeyPressText, NextChoice
 * and FirstChoice give texts for the box. Today and the reference date are passed in, so only
 * LocalToday looks at the clock. Pick lists are compared in upper case with '|' in front of each
 * entry, so a match can begin only where an entry does.
 */
#include "dialogs/InputChecks.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "util/Calendar.h"
#include "util/TextUtil.h"

namespace glenvor {

namespace {

// The pick-list rules look this far ahead in the list.
constexpr std::size_t kLookAhead = 999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0. The result is used unchecked, as a
  // date from the clock exists in the calendar.
  return *DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::optional<double> ParseDate(std::string_view text, double today) {
  // For the four words the first letter alone decides, so the texts that KeyPressText puts in the
  // box, such as "Today", read back as dates.
  const std::string s = UpperCaseAscii(Trim(text));
  if (s.empty()) return {};
  switch (s[0]) {
    case 'B':
      return BeginningOfTime;
    case 'E':
      return EndOfTime;
    case 'T':
      return today;
    case 'N':
      return NoDate;
    default:
      break;
  }
  if (s.size() != 6) return {};
  int pairs[3];
  for (std::size_t i = 0; i < 3; ++i) {
    // Two characters cannot spell 999, so that value marks a pair that is not a number.
    pairs[i] = StrToIntDef(std::string_view(s).substr(2 * i, 2), 999);
    if (pairs[i] == 999 || pairs[i] < 0) return {};
  }
  const int day = pairs[0], month = pairs[1], yy = pairs[2];
  if (day < 1 || day > 31 || month < 1 || month > 12) return {};
  // 311299 is 31 December 1999, 010157 falls in 2057 and 010158 in 1958.
  const int year = yy <= 57 ? 2000 + yy : 1900 + yy;
  return DayNumber(year, month, day);
}

std::optional<float> ConvertNumber(std::string_view text, char decimalSeparator) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::size_t i = b;

  bool negative = false;
  if (i < e && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;  // the mantissa's digits, without the separator
  std::size_t intDigits = 0;
  while (i < e && IsDigit(text[i])) digits += text[i++];
  intDigits = digits.size();
  if (i < e && text[i] == decimalSeparator) {
    ++i;
    while (i < e && IsDigit(text[i])) digits += text[i++];
  }
  // Digits on one side of the separator are enough: ".5" and "5." pass, a separator alone does
  // not.
  if (digits.empty()) return {};

  long long exponent = 0;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < e && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == e || !IsDigit(text[i])) return {};
    while (i < e && IsDigit(text[i])) {
      // Growth stops at six digits, so a long exponent cannot overflow; its remaining digits are
      // still read past.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (negativeExponent) exponent = -exponent;
  }
  // Anything left over refuses the whole text, such as a second separator or a blank between
  // digits.
  if (i != e) return {};

  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return 0.0f;
  // The power of ten of the leading digit: far outside a float's range the
  // answer is known without converting.
  const long long magnitude =
      exponent + static_cast<long long>(intDigits) - static_cast<long long>(firstNonZero) - 1;
  // For "0.00123" the digits are 000123, with 1 before the separator and the first non-zero at 3,
  // so the magnitude is 0 + 1 - 3 - 1 = -3. The two limits lie just outside a float's range and
  // well inside a double's, so the conversion below cannot run out of range.
  if (magnitude > 40) return {};
  if (magnitude < -60) return 0.0f;

  // std::from_chars accepts only '.' as separator, whatever the locale, so the number is written
  // anew: "12,5e2" read with ',' becomes "12.5e2".
  const std::string plain =
      digits.substr(0, intDigits) + "." + digits.substr(intDigits) + "e" + std::to_string(exponent);
  double value = 0.0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size()) return {};
  const float single = static_cast<float>(negative ? -value : value);
  // Values just past a float's largest, such as 1e39, get through the magnitude test and are
  // refused here.
  if (std::isinf(single)) return {};
  return single;
}

std::string CompleteChoice(const std::string& pickList, const std::string& typed) {
  if (typed.empty()) return typed;
  const std::string list = "|" + UpperCaseAscii(pickList);
  const std::string start = "|" + UpperCaseAscii(typed);
  const std::size_t p = list.find(start);
  if (p == std::string::npos) return typed;
  // A second entry with the same beginning leaves the text as typed: "Red" stays "Red" in
  // "Red|Redwood". Only the next kLookAhead characters are searched for one.
  if (list.substr(p + 1, kLookAhead).find(start) != std::string::npos) return typed;
  // list has one leading character more than pickList, so p is where the
  // matched entry begins in pickList.
  std::string rest = pickList.substr(p, kLookAhead);
  return SplitOff(rest, "|");
}

std::string NextChoice(const std::string& pickList, const std::string& boxText) {
  // Positions found in the upper-case list are used on pickList too, which works because ASCII
  // upper-casing keeps every length.
  const std::string upperList = UpperCaseAscii(pickList);
  const std::string upperText = UpperCaseAscii(boxText);
  const std::string whole = "|" + upperText + "|";
  if (("|" + upperList + "|").find(whole) != std::string::npos) {
    // The list written twice makes the entry after the last the first.
    const std::string twice = "|" + upperList + "|" + upperList;
    const std::size_t p = twice.find(whole);
    // The 2 skips the separators on both sides of the match. In "red|green" the box text "green"
    // is found at 4, and 4 + 5 + 2 = 11 is the start of the second "RED".
    std::string rest = twice.substr(p + upperText.size() + 2, kLookAhead);
    return SplitOff(rest, "|");
  }
  // An empty box normally comes here: "|" matches at 0 and gives the first entry. Entries from
  // this branch keep the list's own case.
  const std::size_t p = ("|" + upperList).find("|" + upperText);
  if (p == std::string::npos) return boxText;
  std::string rest = pickList.substr(p, kLookAhead);
  return SplitOff(rest, "|");
}

std::string FirstChoice(const std::string& pickList) {
  std::string rest = pickList;
  return SplitOff(rest, "|");
}

// Relies on the date checks standing together in the enum, from icDate to icDateFromReference.
bool IsDateCheck(InputCheck check) { return check >= icDate && check <= icDateFromReference; }

double ReferenceDateFor(const std::string& initialValue, double today) {
  return ParseDate(initialValue, today).value_or(today);
}

namespace {
// A number that was read and is above zero (positive) or not below it.
template <class T>
bool MeetsSign(const std::optional<T>& value, bool positive) {
  // A text that could not be read fails both ways; zero passes only the non-negative check.
  return value && (positive ? *value > 0 : *value >= 0);
}
}  // namespace

bool IsInputValid(const std::string& boxText, const InputContext& context) {
  switch (context.Check) {
    case icNone:
      return true;
    case icNotBlank:
      return !Trim(boxText).empty();
    case icPickList: {
      // The box is completed first, so a beginning that fits one entry is as good as the entry. An
      // ambiguous beginning stays as typed and passes only if it is a whole entry itself.
      const std::string choice = CompleteChoice(context.InitialValue, boxText);
      return ("|" + UpperCaseAscii(context.InitialValue) + "|")
                 .find("|" + UpperCaseAscii(choice) + "|") != std::string::npos;
    }
    case icInteger:
      return ParseInt32(boxText).has_value();
    case icPositiveInteger:
    case icNonNegativeInteger:
      return MeetsSign(ParseInt32(boxText), context.Check == icPositiveInteger);
    case icNumber:
      return ConvertNumber(boxText, context.DecimalSeparator).has_value();
    case icPositiveNumber:
    case icNonNegativeNumber:
      return MeetsSign(ConvertNumber(boxText, context.DecimalSeparator),
                       context.Check == icPositiveNumber);
    case icDate:
    case icDateUpToToday:
    case icDateFromToday:
    case icDateUpToReference:
    case icDateFromReference: {
      const auto date = ParseDate(UpperCaseAscii(boxText), context.Today);
      if (!date) return false;
      // The words are compared as their numbers: "No date" is -1 and passes the check up to today,
      // "End-of-time" passes the check from today.
      switch (context.Check) {
        case icDateUpToToday:
          return *date <= context.Today;
        case icDateFromToday:
          return *date >= context.Today;
        case icDateUpToReference:
          return *date <= context.ReferenceDate;
        case icDateFromReference:
          return *date >= context.ReferenceDate;
        default:
          return true;
      }
    }
  }
  return false;  // an unknown check accepts nothing
}

std::optional<std::string> KeyPressText(char typed, const InputContext& context) {
  if (context.Check == icPickList) {
    const std::string key(1, typed);
    std::string completed = CompleteChoice(context.InitialValue, key);
    // An unchanged key means that no entry or several begin with it, and it is then typed as
    // usual.
    if (completed != key) return completed;
    return {};
  }
  if (IsDateCheck(context.Check)) {
    switch (UpperCaseAscii(std::string(1, typed))[0]) {
      case 'B':
        return "Beg-of-time";
      case 'E':
        return "End-of-time";
      case 'T':
        return "Today";
      case 'N':
        return "No date";
      default:
        break;
    }
  }
  return {};
}

}  // namespace glenvor
