/*
 * Runs each write twice from the same prepared screen, once as MoveCursor and WriteText and once
 * as WriteTextAt, and compares the two resulting states as strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform_double.h"
#include "runtime/console.h"

namespace vantor {
namespace {

using test::Double;
using test::ResetProcess;

struct WriteAtCase {
  const char* name;
  int column, row;
  std::string bytes;
};

// Five bytes from column 76 take columns 76 to 80, while from 78 the last two must go on to the
// next row.
const WriteAtCase kWriteAtCases[] = {
    {"one digit", 41, 7, "7"},
    {"a number", 41, 7, "2000000"},
    {"wraps past the last column", 78, 7, "12345"},
    {"ends on the last column", 76, 7, "12345"},
    {"outside the screen: at the cursor", 90, 7, "5"},
    {"scrolls from the last row", 79, 25, "abcd"},
    {"control bytes", 41, 7,
     "a\bb\x07"
     "c\r\nd"},
};

// The screen and sounds after `write` on a screen with some text on it.
template <typename Write>
std::string ScreenAfter(Write write) {
  ResetProcess();
  SetTextColour(14);
  // The text leaves the cursor away from the corner, so a write that stays at the cursor has a
  // place of its own to show.
  MoveCursor(3, 4);
  WriteText("start");
  SetTextColour(15);
  write();
  // The raw cells are copied whole, so a difference in colour counts as much as one in text.
  std::string state(reinterpret_cast<const char*>(Screen.cells), sizeof Screen.cells);
  state += std::to_string(Screen.cursorColumn) + "," + std::to_string(Screen.cursorRow);
  state += "," + std::to_string(Double.sounds.size());
  return state;
}

TEST(WriteTextAt, LeavesTheScreenAsMoveCursorThenWriteText) {
  for (const WriteAtCase& c : kWriteAtCases) {
    std::string expected = ScreenAfter([&] {
      MoveCursor(c.column, c.row);
      WriteText(c.bytes);
    });
    std::string actual = ScreenAfter([&] { WriteTextAt(c.column, c.row, c.bytes); });
    EXPECT_TRUE(expected == actual) << c.name;
  }
}

}  // namespace
}  // namespace vantor
