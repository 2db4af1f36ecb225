/*
 * Checks CounterField against a table of counts and their exact texts, on both sides of the
 * four-column width.
 */
#include "bulletin/counter_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vantor {
namespace {

TEST(CounterField, RightAlignedInFourColumnsAndNeverCut) {
  struct Case {
    std::int64_t value;
    std::string_view field;
  };
  // The minus sign takes a column: -999 just fills the field, while -1000 runs to five. The lowest
  // 64-bit value gives the longest text, 20 characters.
  const Case kCases[] = {
      {0, "   0"},
      {42, "  42"},
      {-7, "  -7"},
      {9999, "9999"},
      {-999, "-999"},
      {10000, "10000"},
      {-1000, "-1000"},
      {32767, "32767"},
      {32768, "32768"},
      {-32768, "-32768"},
      {2147483648, "2147483648"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : kCases) EXPECT_EQ(CounterField(c.value), c.field) << c.value;
}

}  // namespace
}  // namespace vantor
