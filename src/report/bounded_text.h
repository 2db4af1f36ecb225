// Text written into a buffer of fixed size by the reports that are files of
// their own (the web page, the metrics). Each report's buffer holds its
// longest text, so nothing is ever cut; should a piece not fit all the same,
// the text is marked as overflowed and nothing more is written, so that a
// cut text is never taken for a whole one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/number_text.h"

namespace vantor {

struct BoundedText {
  char* bytes = nullptr;
  std::size_t capacity = 0;
  std::size_t length = 0;
  bool overflowed = false;
};

inline BoundedText StartBoundedText(char* bytes, std::size_t capacity) {
  return {bytes, capacity, 0, false};
}

inline void Append(BoundedText& text, std::string_view piece) {
  if (text.overflowed) return;
  if (piece.size() > text.capacity - text.length) {
    text.overflowed = true;
    return;
  }
  if (!piece.empty()) std::memcpy(text.bytes + text.length, piece.data(), piece.size());
  text.length += piece.size();
}

inline void AppendDecimal(BoundedText& text, std::int64_t value) {
  char digits[kMaxDecimalLength];
  Append(text, std::string_view(digits, FormatDecimal(value, digits)));
}

// The text so far; empty when it overflowed.
inline std::string_view BoundedTextView(const BoundedText& text) {
  if (text.overflowed) return {};
  return {text.bytes, text.length};
}

}  // namespace vantor
