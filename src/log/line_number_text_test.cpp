/*
 * Counts up from an empty number and compares the text, and in the first test also the position
 * CountUp returns, with known values and with FormatDecimal.
 */
#include "log/line_number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

struct CountCase {
  int steps;
  const char* text;
  std::size_t lastChanged;  // first digit changed by the last step
};

// From 109 to 110 the 9 turns into 0 and the digit before it is raised, so position 1 changed
// first; from 99 to 100 a digit is added, which gives position 0.
const CountCase kCountCases[] = {
    {1, "1", 0},       {9, "9", 0},         {10, "10", 0},       {11, "11", 1},
    {99, "99", 1},     {100, "100", 0},     {109, "109", 2},     {110, "110", 1},
    {1000, "1000", 0}, {32768, "32768", 4}, {32770, "32770", 3}, {100000, "100000", 0},
};

TEST(LineNumberText, CountsUpInDecimalChangingOnlyTheLastDigits) {
  for (const CountCase& c : kCountCases) {
    LineNumberText number;
    std::size_t changed = 0;
    for (int i = 0; i < c.steps; ++i) changed = CountUp(number);
    EXPECT_EQ(DigitsOf(number), c.text) << c.steps;
    EXPECT_EQ(changed, c.lastChanged) << c.steps;
  }
}

TEST(LineNumberText, MatchesTheDecimalTextOfEveryNumber) {
  LineNumberText number;
  // Starts at 1 because the text for 0 is empty.
  for (std::int64_t n = 1; n <= 200000; ++n) {
    CountUp(number);
    char expected[kMaxDecimalLength];
    ASSERT_EQ(DigitsOf(number), std::string_view(expected, FormatDecimal(n, expected))) << n;
  }
}

}  // namespace
}  // namespace vantor
