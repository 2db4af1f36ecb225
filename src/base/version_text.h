// The texts that show the program's version, put together when the program
// is compiled: a text that does not fit its room does not compile, so a
// longer version cannot shift a row of the screen or of a bulletin.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/version.h"

namespace vantor {

template <std::size_t Capacity>
struct VersionText {
  char bytes[Capacity] = {};
  std::size_t length = 0;

  constexpr void Append(std::string_view text) {
    if (text.size() > Capacity - length) throw "a version text longer than its room";
    for (char byte : text) bytes[length++] = byte;
  }
  constexpr std::string_view View() const { return {bytes, length}; }
};

// `leading`, the version and `after`, in at most `Capacity` bytes.
template <std::size_t Capacity>
constexpr VersionText<Capacity> WithVersion(std::string_view leading, std::string_view after = {}) {
  VersionText<Capacity> text;
  text.Append(leading);
  text.Append(kVersion);
  text.Append(after);
  return text;
}

// The same filled with blanks to exactly `Columns` columns, for a field of
// fixed width.
template <std::size_t Columns>
constexpr VersionText<Columns> WithVersionInColumns(std::string_view leading,
                                                    std::string_view after = {}) {
  VersionText<Columns> text = WithVersion<Columns>(leading, after);
  while (text.length < Columns) text.Append(" ");
  return text;
}

}  // namespace vantor
