#include "platform/ansi_mirror.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "captured_output.h"

namespace vantor::platform {
namespace {

const std::string CLEAR = "\x1b[0m\x1b[H\x1b[2J";
const std::string RESET = "\x1b[0m";
const std::string RED = "\x1b[31m";
const std::string LIGHT_GREY_ON_BLACK = "\x1b[37;40m";
const std::string YELLOW_ON_BLUE = "\x1b[93;44m";
const std::string ON_BLUE = "\x1b[44m";
const std::string DEFAULT_FOREGROUND = "\x1b[39m";
const std::string HIDE = "\x1b[?25l";
const std::string SHOW = "\x1b[?25h";
const std::string UNDERLINE = "\x1b[4 q";
const std::string LINUX_UNDERLINE = "\x1b[?2c";

std::string At(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void Write(ScreenModel& screen, int column, int row, std::string_view bytes) {
  screen.cursorColumn = column;
  screen.cursorRow = row;
  ModelWrite(screen, bytes, nullptr);
}

void Colour(ScreenModel& screen, int foreground, int background) {
  screen.attribute.foreground = static_cast<std::uint8_t>(foreground);
  screen.attribute.background = static_cast<std::uint8_t>(background);
}

void Hide(ScreenModel& screen) {
  screen.cursorVisible = false;
  screen.cursorStartLine = screen.cursorEndLine = 32;
}

void Restore(ScreenModel& screen) {
  screen.cursorVisible = true;
  screen.cursorStartLine = 6;
  screen.cursorEndLine = 7;
}

struct Mirror {
  std::unique_ptr<ScreenModel> screen = std::make_unique<ScreenModel>();
  std::unique_ptr<TerminalShadow> shadow = std::make_unique<TerminalShadow>();
  test::CapturedOutput output;

  Mirror() { ModelClear(*screen); }
  std::string Frame(MirrorStyle style = {}) {
    RenderMirror(*screen, *shadow, style, output.Sink());
    return output.Take();
  }
};

// The terminal's cursor shape at start is not known: the first visible
// cursor sets it, as after the help screen, whose cursor is never hidden.
TEST(AnsiMirror, FirstFrameClearsTheTerminalAndSetsTheCursorShape) {
  Mirror mirror;
  EXPECT_EQ(mirror.Frame(), CLEAR + UNDERLINE);
  EXPECT_EQ(mirror.Frame(), "");
}

TEST(AnsiMirror, SendsOnlyWhatChangedSinceTheLastFrame) {
  using Change = std::function<void(ScreenModel&)>;
  struct Row {
    const char* name;
    Change before;  // drawn in an earlier frame
    Change change;
    bool linuxConsole;
    std::string expected;
  };
  const Change nothing = [](ScreenModel&) {};
  const Row kRows[] = {
      {"text at the cursor, terminal colours", nothing,
       [](ScreenModel& s) { Write(s, 1, 1, "Hi"); }, false, "Hi"},
      {"red text elsewhere", nothing,
       [](ScreenModel& s) { Colour(s, 4, kDefaultColour), Write(s, 5, 2, "A"); }, false,
       At(2, 5) + RED + "A"},
      {"both colours in one SGR", nothing,
       [](ScreenModel& s) { Colour(s, 14, 1), Write(s, 1, 1, "Y"); }, false, YELLOW_ON_BLUE + "Y"},
      {"CP437 as UTF-8", nothing, [](ScreenModel& s) { Write(s, 1, 1, "\xD5\xCD\xFE"); }, false,
       "\u2552\u2550\u25A0"},
      {"unchanged screen", [](ScreenModel& s) { Write(s, 1, 1, "Hello"); }, nothing, false, ""},
      {"only the changed cells", [](ScreenModel& s) { Write(s, 1, 1, "Hello"); },
       [](ScreenModel& s) { Write(s, 4, 1, "p!"); }, false, At(1, 4) + "p!"},
      {"cursor moved only", nothing, [](ScreenModel& s) { s.cursorColumn = 41, s.cursorRow = 7; },
       false, At(7, 41)},
      {"a move after the last column", nothing, [](ScreenModel& s) { Write(s, 80, 1, "XY"); },
       false, At(1, 80) + "X" + At(2, 1) + "Y"},
      {"colour changes back to the terminal's",
       [](ScreenModel& s) { Colour(s, 4, kDefaultColour), Write(s, 1, 1, "A"); },
       [](ScreenModel& s) { Colour(s, kDefaultColour, kDefaultColour), Write(s, 2, 1, "B"); },
       false, DEFAULT_FOREGROUND + "B"},
      {"background only", [](ScreenModel& s) { Colour(s, 7, 0), Write(s, 1, 1, "A"); },
       [](ScreenModel& s) { Colour(s, 7, 1), Write(s, 2, 1, "B"); }, false, ON_BLUE + "B"},
      {"cursor hidden before drawing", nothing,
       [](ScreenModel& s) { Hide(s), Write(s, 1, 1, "A"); }, false, HIDE + "A"},
      {"cursor restored as an underline", Hide, Restore, false, UNDERLINE + SHOW},
      {"Linux console underline", Hide, Restore, true, LINUX_UNDERLINE + SHOW},
  };
  for (const Row& row : kRows) {
    Mirror mirror;
    MirrorStyle style{row.linuxConsole};
    mirror.Frame(style);
    row.before(*mirror.screen);
    mirror.Frame(style);
    row.change(*mirror.screen);
    EXPECT_EQ(mirror.Frame(style), row.expected) << row.name;
  }
}

TEST(AnsiMirror, ResetLeavesTerminalColoursAndAVisibleCursor) {
  Mirror mirror;
  Colour(*mirror.screen, 7, 0);
  Hide(*mirror.screen);
  Write(*mirror.screen, 1, 12, " ");
  EXPECT_EQ(mirror.Frame(), CLEAR + HIDE + At(12, 1) + LIGHT_GREY_ON_BLACK + " ");
  RenderTerminalReset(*mirror.shadow, mirror.output.Sink());
  EXPECT_EQ(mirror.output.Take(), RESET + SHOW);
  // Drawn again after the reset, the model's colours and cursor are set afresh.
  Write(*mirror.screen, 2, 12, " ");
  EXPECT_EQ(mirror.Frame(), HIDE + LIGHT_GREY_ON_BLACK + " ");
}

// Where each character lands on a terminal of `columns` by `rows` that
// takes `shown` (cursor moves, SGR, cursor modes and UTF-8 text): the cells
// written outside the terminal, and where the cursor ends.
struct Landing {
  std::string outside;  // "column,row " for each character out of bounds
  int characters = 0;
  int cursorColumn = 1;
  int cursorRow = 1;
};

Landing Land(const std::string& shown, int columns, int rows) {
  Landing landing;
  for (std::size_t at = 0; at < shown.size();) {
    unsigned char byte = static_cast<unsigned char>(shown[at]);
    if (byte == 0x1b) {
      std::size_t end = shown.find_first_of("ABCDEFGHJKSTfmhlqc", at + 2);
      std::string parameters = shown.substr(at + 2, end - at - 2);
      if (shown[end] == 'H') {
        std::size_t semicolon = parameters.find(';');
        landing.cursorRow = parameters.empty() ? 1 : std::stoi(parameters);
        landing.cursorColumn =
            semicolon == std::string::npos ? 1 : std::stoi(parameters.substr(semicolon + 1));
        if (landing.cursorColumn > columns || landing.cursorRow > rows) {
          landing.outside += "move to " + parameters + " ";
        }
      }
      at = end + 1;
      continue;
    }
    if (landing.cursorColumn > columns || landing.cursorRow > rows) {
      landing.outside +=
          std::to_string(landing.cursorColumn) + "," + std::to_string(landing.cursorRow) + " ";
    }
    ++landing.characters;
    // A character in the last column holds the cursor there (pending wrap).
    if (landing.cursorColumn < columns) ++landing.cursorColumn;
    at += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  }
  return landing;
}

// A terminal smaller than the 80 by 25 model shows its top-left part: no
// character and no cursor move beyond its last column or row, so nothing
// wraps and nothing scrolls. A terminal of unknown size shows the model.
TEST(AnsiMirror, FitsATerminalSmallerThanTheModel) {
  struct Row {
    int columns, rows;  // the terminal's; kUnknownSize: not known
    int cursorColumn, cursorRow;
    int expectedColumn, expectedRow;  // where the cursor ends
    int expectedCharacters;
  };
  static constexpr Row kRows[] = {
      {40, 10, 60, 20, 40, 10, 40 * 10},  {40, 10, 2, 12, 2, 10, 40 * 10},
      {60, 20, 2, 12, 2, 12, 60 * 20},    {80, 25, 80, 25, 80, 25, 80 * 25},
      {132, 50, 80, 25, 80, 25, 80 * 25}, {kUnknownSize, kUnknownSize, 80, 25, 80, 25, 80 * 25},
  };
  for (const Row& row : kRows) {
    Mirror mirror;
    mirror.shadow->columns = row.columns;
    mirror.shadow->rows = row.rows;
    for (int line = 1; line <= 25; ++line) {
      char character = static_cast<char>('A' + line % 26);
      Write(*mirror.screen, 1, line, std::string(line == 25 ? 79 : 80, character));
    }
    mirror.screen->cursorColumn = row.cursorColumn;
    mirror.screen->cursorRow = row.cursorRow;
    std::string shown = mirror.Frame();
    int columns = row.columns == kUnknownSize ? 80 : row.columns;
    int rows = row.rows == kUnknownSize ? 25 : row.rows;
    Landing landing = Land(shown, columns, rows);
    SCOPED_TRACE(std::to_string(row.columns) + "x" + std::to_string(row.rows));
    EXPECT_EQ(landing.outside, "");
    EXPECT_EQ(landing.cursorColumn, row.expectedColumn);
    EXPECT_EQ(landing.cursorRow, row.expectedRow);
    // The model's last cell is blank, drawn as the clear left it.
    EXPECT_EQ(landing.characters, row.expectedCharacters - (rows >= 25 ? 1 : 0));
  }
}

// After a resize the terminal is drawn afresh at its new size: cleared, and
// every cell of the model that now fits drawn again.
TEST(AnsiMirror, RedrawsWholeAtANewSize) {
  Mirror mirror;
  mirror.shadow->columns = 40;
  mirror.shadow->rows = 10;
  Write(*mirror.screen, 1, 7, " Scanning: ");
  Write(*mirror.screen, 41, 7, "1234");
  Write(*mirror.screen, 1, 12, "end");
  EXPECT_EQ(mirror.Frame(), CLEAR + At(7, 2) + "Scanning:" + At(10, 4) + UNDERLINE);
  mirror.shadow->columns = 80;
  mirror.shadow->rows = 25;
  mirror.shadow->drawn = false;
  EXPECT_EQ(mirror.Frame(),
            CLEAR + At(7, 2) + "Scanning:" + At(7, 41) + "1234" + At(12, 1) + "end");
}

}  // namespace
}  // namespace vantor::platform
