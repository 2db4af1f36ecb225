// A fixed buffer of bytes on their way to a file descriptor. When it fills,
// `drain` empties it, so output of any size needs no allocation.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vantor::platform {

struct OutputSink {
  char* bytes;
  std::size_t capacity;
  void (*drain)(OutputSink& sink);  // writes bytes[0, length) out and sets length to 0
  std::size_t length = 0;

  void Append(std::string_view text) {
    while (!text.empty()) {
      if (length == capacity) drain(*this);
      std::size_t room = capacity - length;
      std::size_t n = text.size() < room ? text.size() : room;
      std::memcpy(bytes + length, text.data(), n);
      length += n;
      text.remove_prefix(n);
    }
  }

  void Append(char byte) { Append(std::string_view(&byte, 1)); }

  // Decimal digits of a non-negative number.
  void AppendNumber(int value) {
    char digits[12];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    while (n > 0) Append(digits[--n]);
  }

  void Drain() {
    if (length != 0) drain(*this);
  }
};

}  // namespace vantor::platform
