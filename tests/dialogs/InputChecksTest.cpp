/*
 * Checks the plain text rules behind an input box: how dates and numbers are read, whether a text
 * passes a given check, and how pick lists complete, step and react to a key. Most tests walk a
 * table of inputs and expected results. Validity tables go through ExpectValidity, which has With
 * build the context that IsInputValid judges against. Today is pinned to one day, so the date
 * results do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dialogs/InputChecks.h"

using namespace glenvor;

namespace {

double Day(int y, int m, int d) { return DayNumber(y, m, d).value(); }

const double kToday = Day(2004, 3, 5);

// The initial value has several roles: for the pick list check it is the list itself, entries
// split by bars, and for the reference checks it supplies the date to compare with.
InputContext With(InputCheck check, std::string initial = "") {
  InputContext c;
  c.Check = check;
  c.InitialValue = std::move(initial);
  c.Today = kToday;
  // Reads c.InitialValue, not the parameter, whose text has been moved out by now; this line must
  // therefore stay below that assignment.
  c.ReferenceDate = ReferenceDateFor(c.InitialValue, kToday);
  return c;
}

struct ValidityCase {
  InputCheck check;
  std::string text;
  bool valid;
};

void ExpectValidity(const ValidityCase* begin, const ValidityCase* end,
                    const std::string& initial = "") {
  for (auto c = begin; c != end; ++c)
    EXPECT_EQ(IsInputValid(c->text, With(c->check, initial)), c->valid)
        << "check " << int(c->check) << " text '" << c->text << "'";
}

// Six digits are day, month and year. The two-digit year turns over between 57 and 58: 010157 is
// 2057, 010158 is 1958. The day must exist, so 290200 passes in the leap year 2000 and 290201
// fails.
TEST(ParseDate, ReadsWordsAndSixDigits) {
  // An empty optional means the text cannot be read; NoDate is a readable answer, given by a word
  // starting with n.
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"150399", Day(1999, 3, 15)},
      {"  150399 \t", Day(1999, 3, 15)},
      {"010157", Day(2057, 1, 1)},
      {"010158", Day(1958, 1, 1)},
      {"290200", Day(2000, 2, 29)},
      {"290201", std::nullopt},
      {"310499", std::nullopt},
      {"000199", std::nullopt},
      {"011399", std::nullopt},
      {"-10399", std::nullopt},
      {"ab0399", std::nullopt},
      {"15031999", std::nullopt},
      {"1.3.99", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"t", kToday},
      {"Today", kToday},
      {"Tuesday", kToday},  // only the first letter decides
      {"N", NoDate},
      {"No date", NoDate},
      {"b", BeginningOfTime},
      {"Beg-of-time", BeginningOfTime},
      {"End-of-time", EndOfTime},
  };
  for (const auto& [text, date] : cases) EXPECT_EQ(ParseDate(text, kToday), date) << text;
}

TEST(InputChecks, DatesAgainstTodayAndTheReference) {
  // Both bounds include today. The words take part in the same ordering: Beg-of-time and No date
  // count as before today, End-of-time as after it.
  const ValidityCase cases[] = {
      {icDate, "150399", true},
      {icDate, "", false},
      {icDate, "310499", false},
      {icDateUpToToday, "Beg-of-time", true},
      {icDateUpToToday, "No date", true},
      {icDateUpToToday, "Today", true},
      {icDateUpToToday, "End-of-time", false},
      {icDateUpToToday, "060304", false},  // tomorrow
      {icDateFromToday, "Beg-of-time", false},
      {icDateFromToday, "No date", false},
      {icDateFromToday, "Today", true},
      {icDateFromToday, "End-of-time", true},
      {icDateFromToday, "060304", true},
  };
  ExpectValidity(std::begin(cases), std::end(cases));

  // The reference is the initial value when it is a date, else today.
  EXPECT_EQ(With(icDateUpToReference, "311299").ReferenceDate, Day(1999, 12, 31));
  EXPECT_EQ(With(icDateUpToReference, "soon").ReferenceDate, kToday);
  const ValidityCase referenced[] = {
      {icDateUpToReference, "311299", true},
      {icDateUpToReference, "010100", false},
      {icDateFromReference, "311299", true},
      {icDateFromReference, "301299", false},
  };
  ExpectValidity(std::begin(referenced), std::end(referenced), "311299");
}

// Integers are signed 32-bit values, in decimal or in hexadecimal after $ or 0x. A blank may lead
// but not follow. $FFFFFFFF fails here for its sign, decimal 2147483648 because it is one past the
// largest value.
TEST(InputChecks, Integers) {
  const ValidityCase cases[] = {
      {icPositiveInteger, "0", false},         {icPositiveInteger, "abc", false},
      {icPositiveInteger, "1.5", false},       {icPositiveInteger, "3 ", false},
      {icPositiveInteger, "", false},          {icPositiveInteger, " 3", true},
      {icPositiveInteger, "+3", true},         {icPositiveInteger, "$A", true},
      {icPositiveInteger, "$FFFFFFFF", false},  // the bit pattern of -1
      {icNonNegativeInteger, "0", true},       {icNonNegativeInteger, "-1", false},
      {icInteger, "-2147483648", true},        {icInteger, "2147483648", false},
      {icInteger, "0x7fffffff", true},
  };
  ExpectValidity(std::begin(cases), std::end(cases));
}

TEST(ConvertNumber, ReadsA32BitFloatWithTheLocaleSeparator) {
  struct Case {
    std::string text;
    char separator;
    std::optional<float> value;
  };
  // The value is compared exactly, so it must round to the same float as the literal. 3.4e38 still
  // fits below the float limit of about 3.403e38, and 0e99999 is 0 whatever its exponent.
  const Case cases[] = {
      {"0.5", '.', 0.5f},
      {" -1.5E+3 ", '.', -1500.0f},
      {".5", '.', 0.5f},
      {"5.", '.', 5.0f},
      {"0,5", ',', 0.5f},
      {"0.5", ',', std::nullopt},
      {"1.2.3", '.', std::nullopt},
      {"1,000.5", '.', std::nullopt},
      {"", '.', std::nullopt},
      {".", '.', std::nullopt},
      {"e5", '.', std::nullopt},
      {"1e", '.', std::nullopt},
      {"1e+", '.', std::nullopt},
      {"0x10", '.', std::nullopt},
      {"inf", '.', std::nullopt},
      {"3.4e38", '.', 3.4e38f},
      {"3.5e38", '.', std::nullopt},  // too large for a float
      {"1e50", '.', std::nullopt},
      {"-1e50", '.', std::nullopt},
      {"1e99999999999999999999", '.', std::nullopt},
      {"1e-50", '.', 0.0f},  // too small counts as 0
      {"0e99999", '.', 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertNumber(c.text, c.separator), c.value) << c.text;
}

TEST(InputChecks, NumbersAndNotBlank) {
  // The sign test sees the converted float: 1e-50 has become 0 and so is not positive, though its
  // text is.
  const ValidityCase cases[] = {
      {icPositiveNumber, "0", false},
      {icPositiveNumber, "1e50", false},
      {icPositiveNumber, "1e-50", false},
      {icPositiveNumber, "0.5", true},
      {icNonNegativeNumber, "0", true},
      {icNonNegativeNumber, "-0.1", false},
      {icNumber, "-0.1", true},
      {icNumber, "x", false},
      {icNotBlank, "   ", false},
      {icNotBlank, "", false},
      {icNotBlank, " x ", true},
      {icNone, "", true},
      {static_cast<InputCheck>(14), "anything", false},
  };
  ExpectValidity(std::begin(cases), std::end(cases));

  InputContext comma = With(icPositiveNumber);
  comma.DecimalSeparator = ',';
  EXPECT_TRUE(IsInputValid("0,5", comma));
  EXPECT_FALSE(IsInputValid("0.5", comma));
}

TEST(PickList, CompletesAUniqueBeginningInTheListsCase) {
  const std::pair<std::string, std::string> colours[] = {
      {"g", "Green"}, {"R", "Red"}, {"bLU", "Blue"}, {"x", "x"}, {"", ""}, {"Reds", "Reds"},
  };
  for (const auto& [typed, result] : colours)
    EXPECT_EQ(CompleteChoice("Red|Green|Blue", typed), result) << typed;

  // Two entries begin with ap, so it stays as typed; the r in apr leaves one candidate, which is
  // then filled in.
  const std::pair<std::string, std::string> fruit[] = {
      {"a", "a"}, {"ap", "ap"}, {"apr", "Apricot"}, {"APP", "Apple"}};
  for (const auto& [typed, result] : fruit)
    EXPECT_EQ(CompleteChoice("Apple|Apricot", typed), result) << typed;

  // Only the next 999 characters are searched for a second match.
  const std::string far = "Apple|" + std::string(1000, 'z') + "|Apricot";
  EXPECT_EQ(CompleteChoice(far, "ap"), "Apple");
}

TEST(PickList, ValidWhenTheCompletedTextIsAWholeEntry) {
  const ValidityCase cases[] = {
      {icPickList, "Red", true},  {icPickList, "re", true},  // completes to Red
      {icPickList, "BLUE", true}, {icPickList, "Reds", false}, {icPickList, "", false},
  };
  ExpectValidity(std::begin(cases), std::end(cases), "Red|Green|Blue");
  const ValidityCase fruit[] = {
      {icPickList, "a", false},
      {icPickList, "ap", false},
      {icPickList, "apr", true},
  };
  ExpectValidity(std::begin(fruit), std::end(fruit), "Apple|Apricot");
  // Here the empty text equals the entry between the two bars; the colour list above has no such
  // entry, so there it fails.
  EXPECT_TRUE(IsInputValid("", With(icPickList, "a||b")));  // an empty entry
}

// Stepping from a whole entry gives the next one in capitals, wrapping from last to first. Text
// that merely begins an entry is completed in the list's own case instead, and text that fits
// nothing comes back unchanged.
TEST(PickList, DownStepsThroughTheListAndWraps) {
  const std::pair<std::string, std::string> steps[] = {
      {"Red", "GREEN"}, {"Green", "BLUE"}, {"BLUE", "RED"}, {"zz", "zz"}};
  for (const auto& [box, next] : steps) EXPECT_EQ(NextChoice("Red|Green|Blue", box), next) << box;
  EXPECT_EQ(NextChoice("Red", "Red"), "RED");
  EXPECT_EQ(NextChoice("a||b", ""), "B");

  // A beginning or an empty box goes to the first entry it fits.
  EXPECT_EQ(NextChoice("Apple|Avocado", "a"), "Apple");
  EXPECT_EQ(NextChoice("Apple|Avocado", "av"), "Avocado");
  EXPECT_EQ(NextChoice("Apple|Avocado", ""), "Apple");
  // A whole entry that also begins an earlier one steps from itself.
  EXPECT_EQ(NextChoice("Apple|Ap|Kiwi", "Ap"), "KIWI");

  EXPECT_EQ(FirstChoice("Red|Green"), "Red");
  EXPECT_EQ(FirstChoice("Red"), "Red");
}

// An empty optional means the key puts no whole text in the box. A letter does so when it begins
// exactly one pick list entry or, under a date check, a date word; digits stay free for typing a
// date.
TEST(KeyPress, FillsTheBoxWithAnEntryOrADateWord) {
  struct Case {
    InputCheck check;
    std::string list;
    char key;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {icPickList, "Red|Green|Blue", 'g', "Green"},
      {icPickList, "Red|Green|Blue", 'x', std::nullopt},
      {icPickList, "Apple|Apricot", 'a', std::nullopt},
      {icDate, "", 'b', "Beg-of-time"},
      {icDateUpToToday, "", 'E', "End-of-time"},
      {icDateFromReference, "", 't', "Today"},
      {icDateUpToReference, "", 'n', "No date"},
      {icDate, "", '1', std::nullopt},
      {icNone, "", 'b', std::nullopt},
      {icInteger, "", 't', std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyPressText(c.key, With(c.check, c.list)), c.text) << int(c.check) << " " << c.key;
}

}  // namespace
