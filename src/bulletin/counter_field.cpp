/*
 * Formats a count first and pads by its length, so 42 gets two blanks in front and 10000 none.
 */
#include "bulletin/counter_field.h"

namespace vantor {

CounterFieldText CounterField(std::int64_t value) {
  char digits[kMaxDecimalLength];
  std::size_t length = FormatDecimal(value, digits);
  CounterFieldText field;
  for (std::size_t column = length; column < kCounterFieldColumns; ++column) field.Append(' ');
  field.Append(std::string_view(digits, length));
  return field;
}

}  // namespace vantor
