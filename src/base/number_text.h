// Decimal text of a number, without locale, leading blanks or zeros.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_string.h"

namespace vantor {

// Longest text: "-9223372036854775808".
constexpr std::size_t kMaxDecimalLength = 20;

// Writes the decimal text of `value` to `out` and gives its length.
inline std::size_t FormatDecimal(std::int64_t value, char* out) {
  char digits[kMaxDecimalLength];
  std::size_t count = 0;
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t length = 0;
  if (value < 0) out[length++] = '-';
  while (count != 0) out[length++] = digits[--count];
  return length;
}

template <std::size_t N>
void AppendDecimal(FixedBytes<N>& text, std::int64_t value) {
  char digits[kMaxDecimalLength];
  text.Append(std::string_view(digits, FormatDecimal(value, digits)));
}

}  // namespace vantor
