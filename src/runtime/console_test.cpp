/*
 * Checks the model functions on a small local ScreenModel, and the console operations on the
 * global Screen against a platform double. The ConsoleScreen tests share Screen and Double, so
 * each begins with ResetProcess. A test that needs other start-up values sets them in Double after
 * that and before SetUpConsole reads them. Results are read back from the cells, the cursor fields
 * or the recorded sounds.
 */
#include "runtime/console.h"

#include <gtest/gtest.h>

#include <string>

#include "base/colours.h"
#include "platform_double.h"

namespace vantor {
namespace {

using test::Double;
using test::ResetProcess;
using test::ScreenRow;
using test::SoundEvent;

// A 5 by 3 screen shows every wrap and scroll with short texts.
struct WriteCase {
  const char* name;
  std::string bytes;
  // Expected text of each row without its trailing blanks, as RowOf gives it.
  const char* rows[3];
  int cursorColumn;
  int cursorRow;
  int beeps;
};

std::string RowOf(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns; ++column) text += screen.At(column, row).character;
  // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is
  // empty. Written trailing spaces cannot be told from blanks.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ConsoleModel, WriteMovesTheCursorAsTheConsoleDoes) {
  // In the last-cell case two LFs reach row 3, where "abcde" fills the row and scrolls at once; it
  // ends on row 2 with Z below it. The bell's literal is split because "\x07b" would be read as
  // one longer hex escape.
  const WriteCase cases[] = {
      {"plain", "abc", {"abc", "", ""}, 4, 1, 0},
      {"wrap after last column", "abcdef", {"abcde", "f", ""}, 2, 2, 0},
      {"exactly a row", "abcde", {"abcde", "", ""}, 1, 2, 0},
      {"CR to column 1", "abc\rX", {"Xbc", "", ""}, 2, 1, 0},
      {"LF keeps the column", "ab\nc", {"ab", "  c", ""}, 4, 2, 0},
      {"CR LF", "ab\r\ncd", {"ab", "cd", ""}, 3, 2, 0},
      {"backspace", "abc\b\bX", {"aXc", "", ""}, 3, 1, 0},
      {"backspace stops at column 1", "\b\bX", {"X", "", ""}, 2, 1, 0},
      {"bell puts nothing",
       "a\x07"
       "b",
       {"ab", "", ""},
       3,
       1,
       1},
      {"LF on the last row scrolls", "1\r\n2\r\n3\r\n4", {"2", "3", "4"}, 2, 3, 0},
      {"wrap on the last cell scrolls", "\n\nabcdeZ", {"", "abcde", "Z"}, 2, 3, 0},
      {"CP437 bytes are cells", "\xFE\xCD", {"\xFE\xCD", "", ""}, 3, 1, 0},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel screen;
    // The size is reduced before ModelClear, which blanks only the rows and columns in use.
    screen.columns = 5;
    screen.rows = 3;
    ModelClear(screen);
    int beeps = 0;
    ModelWrite(screen, c.bytes, &beeps);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(RowOf(screen, row), c.rows[row - 1]) << row;
    EXPECT_EQ(screen.cursorColumn, c.cursorColumn);
    EXPECT_EQ(screen.cursorRow, c.cursorRow);
    EXPECT_EQ(beeps, c.beeps);
  }
}

TEST(ConsoleScreen, EachCharacterTakesTheCurrentAttribute) {
  ResetProcess();
  SetUpConsole();
  ClearScreen();
  SetTextColour(kYellow);
  SetBackgroundColour(1);
  WriteText("a");
  // From here one half of the attribute changes at a time, showing that each setter keeps the
  // other half and that cells already written keep their colours.
  SetTextColour(kLightBlue);
  WriteText("b");
  SetBackgroundColour(kBlack);
  WriteText("c");
  EXPECT_EQ(Screen.At(1, 1).attribute, (Attribute{kYellow, 1}));
  EXPECT_EQ(Screen.At(2, 1).attribute, (Attribute{kLightBlue, 1}));
  EXPECT_EQ(Screen.At(3, 1).attribute, (Attribute{kLightBlue, kBlack}));
}

TEST(ConsoleScreen, ScrolledInRowIsBlankInTheCurrentAttribute) {
  ResetProcess();
  SetUpConsole();
  ClearScreen();
  MoveCursor(1, 25);
  // Set after ClearScreen, so only what is written or scrolled in from now on has background 4.
  SetBackgroundColour(4);
  WriteLine("last");
  EXPECT_EQ(ScreenRow(24), "last");
  EXPECT_EQ(ScreenRow(25), "");
  // "last" never reached column 80, so this background can only come from blanking the new row.
  EXPECT_EQ(Screen.At(80, 25).attribute.background, 4);
}

TEST(ConsoleScreen, MoveCursorOutsideTheScreenIsIgnored) {
  const struct {
    int column, row;
    // The cases take both corners of an 80 by 25 screen and one step past each edge.
    bool moves;
  } cases[] = {{1, 1, true},   {80, 25, true}, {0, 5, false},
               {81, 5, false}, {5, 0, false},  {5, 26, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
    ResetProcess();
    SetUpConsole();
    ClearScreen();
    // A start that no case names, so that an ignored move can be told from one that was made.
    MoveCursor(10, 10);
    MoveCursor(c.column, c.row);
    EXPECT_EQ(Screen.cursorColumn, c.moves ? c.column : 10);
    EXPECT_EQ(Screen.cursorRow, c.moves ? c.row : 10);
  }
}

TEST(ConsoleScreen, RestoreCursorShapeFollowsTheStartUpTextMode) {
  const struct {
    int textMode, rows, startLine, endLine;
  } cases[] = {{3, 25, 6, 7}, {3 + 256, 50, 12, 13}, {7, 25, 12, 13}, {1, 25, 12, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.textMode);
    ResetProcess();
    Double.startup.textMode = c.textMode;
    Double.startup.rows = c.rows;
    SetUpConsole();
    HideCursor();
    EXPECT_FALSE(Screen.cursorVisible);
    EXPECT_EQ(Screen.cursorStartLine, 32);
    RestoreCursor();
    EXPECT_TRUE(Screen.cursorVisible);
    EXPECT_EQ(Screen.cursorStartLine, c.startLine);
    EXPECT_EQ(Screen.cursorEndLine, c.endLine);
  }
}

TEST(ConsoleScreen, ErrorToneIs900HertzFor350Milliseconds) {
  ResetProcess();
  // Needs the screen not to be hidden, as a hidden run makes no sound or wait.
  ErrorTone();
  // An assertion rather than an expectation, because the lines below index three events.
  ASSERT_EQ(Double.sounds.size(), 3u);
  EXPECT_EQ(Double.sounds[0].kind, SoundEvent::kStartTone);
  EXPECT_EQ(Double.sounds[0].value, 900);
  EXPECT_EQ(Double.sounds[1].kind, SoundEvent::kWait);
  EXPECT_EQ(Double.sounds[1].value, 350);
  EXPECT_EQ(Double.sounds[2].kind, SoundEvent::kStopTone);
}

}  // namespace
}  // namespace vantor
