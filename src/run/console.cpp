/*
 * Keeps an in-memory grid of character cells, applies text, cursor and colour operations to it,
 * and tells the platform when the grid or cursor has changed. ModelClear and ModelWrite work on
 * the ScreenModel they are given; the other operations share the global Screen with its cursor and
 * current attribute. SetUpConsole gives Screen its size, which the range checks and wrapping
 * depend on, so it comes before any drawing. WriteTextAt and WriteCharacterAt have shorter paths
 * past ModelWrite that must leave the same cells and cursor behind.
 */
#include "run/console.h"

#include "platform/platform.h"
#include "run/run_end.h"

namespace vantor {

ScreenModel Screen;

namespace {

// Blanks take the current attribute, so a cleared or scrolled-in row shows the background set
// last.
void BlankRow(ScreenModel& screen, int row) {
  for (int column = 1; column <= screen.columns; ++column) {
    screen.cells[row - 1][column - 1] = Cell{' ', screen.attribute};
  }
}

void LineDown(ScreenModel& screen) {
  // The column is left alone: a bare LF goes on below the same column.
  if (screen.cursorRow < screen.rows) {
    ++screen.cursorRow;
    return;
  }
  // Rows are copied from the top down, so each is moved up before it is overwritten. The top row
  // is lost and the cursor stays on the last one.
  for (int row = 1; row < screen.rows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      screen.cells[row - 1][column - 1] = screen.cells[row][column - 1];
    }
  }
  BlankRow(screen, screen.rows);
}

// True when writing `bytes` at the cursor only puts characters on the
// cursor's row: no control byte and no wrap.
bool StaysOnRow(const ScreenModel& screen, std::string_view bytes) {
  // The cursor must also end on the row. At width 80, four bytes from column 76 leave it at column
  // 80 and pass; five would fill column 80 and wrap.
  if (screen.cursorColumn + static_cast<int>(bytes.size()) > screen.columns) return false;
  for (char byte : bytes) {
    unsigned char code = static_cast<unsigned char>(byte);
    if (code == 13 || code == 10 || code == 8 || code == 7) return false;
  }
  return true;
}

}  // namespace

void ModelClear(ScreenModel& screen) {
  for (int row = 1; row <= screen.rows; ++row) BlankRow(screen, row);
  screen.cursorColumn = 1;
  screen.cursorRow = 1;
}

void ModelWrite(ScreenModel& screen, std::string_view bytes, int* beeps) {
  for (char byte : bytes) {
    switch (static_cast<unsigned char>(byte)) {
      case 13:
        screen.cursorColumn = 1;
        break;
      case 10:
        LineDown(screen);
        break;
      case 8:
        if (screen.cursorColumn > 1) --screen.cursorColumn;
        break;
      case 7:
        // Bells are only counted here, added to what the caller passed in; a null pointer drops
        // them.
        if (beeps != nullptr) ++*beeps;
        break;
      default:
        screen.cells[screen.cursorRow - 1][screen.cursorColumn - 1] = Cell{byte, screen.attribute};
        // The wrap happens as soon as the last column is filled, so the cursor always names a real
        // cell. Filling the last cell of the last row therefore scrolls at once.
        if (++screen.cursorColumn > screen.columns) {
          screen.cursorColumn = 1;
          LineDown(screen);
        }
    }
  }
}

void SetUpConsole() {
  platform::ConsoleStartup startup = platform::StartConsole();
  // Clamped so that 1-based positions stay inside the fixed cell array: 0 columns become 1, 300
  // become 255.
  Screen.columns = startup.columns < 1                   ? 1
                   : startup.columns > kMaxScreenColumns ? kMaxScreenColumns
                                                         : startup.columns;
  Screen.rows = startup.rows < 1                ? 1
                : startup.rows > kMaxScreenRows ? kMaxScreenRows
                                                : startup.rows;
  Screen.textMode = startup.textMode;
  Screen.attribute = Attribute{};
}

void ClearScreen() {
  ActOnPendingBreak();
  ModelClear(Screen);
  platform::ConsoleChanged(Screen);
}

void MoveCursor(int column, int row) {
  if (column < 1 || column > Screen.columns || row < 1 || row > Screen.rows) return;
  Screen.cursorColumn = column;
  Screen.cursorRow = row;
  platform::ConsoleChanged(Screen);
}

void SetTextColour(int colour) {
  // The mask keeps 0 to 15, so kDefaultColour cannot be set again this way: 0xFF becomes 15.
  Screen.attribute.foreground = static_cast<std::uint8_t>(colour & 15);
}

void SetBackgroundColour(int colour) {
  Screen.attribute.background = static_cast<std::uint8_t>(colour & 7);
}

void WriteText(std::string_view bytes) {
  ActOnPendingBreak();
  int beeps = 0;
  ModelWrite(Screen, bytes, &beeps);
  for (; beeps > 0; --beeps) platform::Beep();
  platform::ConsoleChanged(Screen);
}

void WriteTextAt(int column, int row, std::string_view bytes) {
  ActOnPendingBreak();
  // A position off the screen is ignored, but the text is still written, at the cursor's present
  // place.
  if (column >= 1 && column <= Screen.columns && row >= 1 && row <= Screen.rows) {
    Screen.cursorColumn = column;
    Screen.cursorRow = row;
  }
  if (StaysOnRow(Screen, bytes)) {
    Cell* cell = &Screen.cells[Screen.cursorRow - 1][Screen.cursorColumn - 1];
    for (char byte : bytes) *cell++ = Cell{byte, Screen.attribute};
    Screen.cursorColumn += static_cast<int>(bytes.size());
  } else {
    int beeps = 0;
    ModelWrite(Screen, bytes, &beeps);
    for (; beeps > 0; --beeps) platform::Beep();
  }
  platform::ConsoleChanged(Screen);
}

void WriteCharacterAt(int column, int row, char character) {
  ActOnPendingBreak();
  if (column < 1 || column > Screen.columns || row < 1 || row > Screen.rows) {
    WriteTextAt(column, row, std::string_view(&character, 1));
    return;
  }
  // LineDown works from the cursor's row, so the row is set before it is called.
  Screen.cursorRow = row;
  Screen.cells[row - 1][column - 1] = Cell{character, Screen.attribute};
  if (column == Screen.columns) {
    Screen.cursorColumn = 1;
    LineDown(Screen);
  } else {
    Screen.cursorColumn = column + 1;
  }
  platform::ConsoleChanged(Screen);
}

void WriteLine(std::string_view bytes) {
  WriteText(bytes);
  // Text that exactly fills the row has already wrapped, so this line end then leaves an empty row
  // below it.
  WriteText("\r\n");
}

void StartTone(std::uint16_t hertz) {
  FlushConsole();
  platform::StartTone(hertz);
}

void StopTone() { platform::StopTone(); }

void Wait(std::uint16_t milliseconds) {
  FlushConsole();
  platform::Wait(milliseconds);
}

void HideCursor() {
  Screen.cursorVisible = false;
  Screen.cursorStartLine = 32;
  Screen.cursorEndLine = 32;
  platform::ConsoleChanged(Screen);
}

void RestoreCursor() {
  Screen.cursorVisible = true;
  // The shape is worked out afresh from the start-up mode; HideCursor saves nothing.
  bool colour80By25 = Screen.textMode == 3;
  Screen.cursorStartLine = colour80By25 ? 6 : 12;
  Screen.cursorEndLine = colour80By25 ? 7 : 13;
  platform::ConsoleChanged(Screen);
}

void FlushConsole() { platform::FlushConsole(Screen); }

void ErrorTone() {
  StartTone(900);
  Wait(350);
  StopTone();
}

}  // namespace vantor
