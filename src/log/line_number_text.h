// The decimal text of the scan's line number, counted up in place: each
// step changes only the last digits, so the screen only needs those.
#pragma once

#include <cstddef>
#include <string_view>

#include "run/number_text.h"

namespace vantor {

struct LineNumberText {
  char digits[kMaxDecimalLength] = {};
  std::size_t length = 0;  // 0 stands for the number 0, not shown
};

// Adds 1 and gives the position of the first digit that changed.
std::size_t CountUp(LineNumberText& number);

inline std::string_view DigitsOf(const LineNumberText& number) {
  return {number.digits, number.length};
}

}  // namespace vantor
