// The bulletin texts in the source against the bytes the bulletins need.
#include "base/cp437_literal.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(Cp437Literal, EachCharacterGivesItsByte) {
  struct Case {
    std::string_view literal;
    std::string_view bytes;
  };
  const Case kCases[] = {
      {"╒"_cp437, "\xD5"},
      {"╕"_cp437, "\xB8"},
      {"╞"_cp437, "\xC6"},
      {"╡"_cp437, "\xB5"},
      {"╘"_cp437, "\xD4"},
      {"╛"_cp437, "\xBE"},
      {"═"_cp437, "\xCD"},
      {"│"_cp437, "\xB3"},
      {"┌"_cp437, "\xDA"},
      {"┐"_cp437, "\xBF"},
      {"├"_cp437, "\xC3"},
      {"┤"_cp437, "\xB4"},
      {"└"_cp437, "\xC0"},
      {"┘"_cp437, "\xD9"},
      {"─"_cp437, "\xC4"},
      {"■"_cp437, "\xFE"},
      {"│ ┌ Total: ■-"_cp437, "\xB3 \xDA Total: \xFE-"},
      {""_cp437, ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.literal, c.bytes);
}

}  // namespace
}  // namespace vantor
