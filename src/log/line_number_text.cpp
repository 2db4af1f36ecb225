#include "log/line_number_text.h"

namespace vantor {

std::size_t CountUp(LineNumberText& number) {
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

}  // namespace vantor
