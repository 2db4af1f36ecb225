// The decimal text of the scan's line number, counted up in place: each
// step changes only the last digits, so the screen only needs those.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/number_text.h"

namespace vantor {

struct LineNumberText {
  char digits[kMaxDecimalLength] = {};
  std::size_t length = 0;  // 0 stands for the number 0, not shown
};

// Adds 1 and gives the position of the first digit that changed.
inline std::size_t CountUp(LineNumberText& number) {
  std::size_t i = number.length;
  while (i != 0 && number.digits[i - 1] == '9') number.digits[--i] = '0';
  if (i != 0) {
    ++number.digits[i - 1];
    return i - 1;
  }
  // All nines (or nothing yet): one more digit, a 1 followed by zeros.
  for (std::size_t j = number.length; j != 0; --j) number.digits[j] = '0';
  number.digits[0] = '1';
  ++number.length;
  return 0;
}

inline std::string_view DigitsOf(const LineNumberText& number) {
  return {number.digits, number.length};
}

}  // namespace vantor
