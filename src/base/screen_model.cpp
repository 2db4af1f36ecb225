/*
 * Applies console output to a grid of cells held in a ScreenModel. Text lands at a 1-based cursor,
 * so each access takes one off for the array index. A line feed and a wrap at the last column
 * share ModelLineDown, which moves the cursor or scrolls and keeps it inside the grid.
 */
#include "base/screen_model.h"

namespace vantor {

namespace {

void BlankRow(ScreenModel& screen, int row) {
  for (int column = 1; column <= screen.columns; ++column) {
    screen.cells[row - 1][column - 1] = Cell{' ', screen.attribute};
  }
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
        ModelLineDown(screen);
        break;
      case 8:
        if (screen.cursorColumn > 1) --screen.cursorColumn;
        break;
      case 7:
        if (beeps != nullptr) ++*beeps;
        break;
      default:
        screen.cells[screen.cursorRow - 1][screen.cursorColumn - 1] = Cell{byte, screen.attribute};
        // The wrap comes at once: a byte in column 80 of 80 leaves the cursor in column 1 of the
        // next row, scrolling if there is none.
        if (++screen.cursorColumn > screen.columns) {
          screen.cursorColumn = 1;
          ModelLineDown(screen);
        }
    }
  }
}

void ModelLineDown(ScreenModel& screen) {
  if (screen.cursorRow < screen.rows) {
    ++screen.cursorRow;
    return;
  }
  for (int row = 1; row < screen.rows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      screen.cells[row - 1][column - 1] = screen.cells[row][column - 1];
    }
  }
  BlankRow(screen, screen.rows);
}

bool ModelStaysOnRow(const ScreenModel& screen, std::string_view bytes) {
  // Filling the last column already wraps: of 80 columns, one byte at column 79 stays, at column
  // 80 it does not.
  if (screen.cursorColumn + static_cast<int>(bytes.size()) > screen.columns) return false;
  for (char byte : bytes) {
    unsigned char code = static_cast<unsigned char>(byte);
    if (code == 13 || code == 10 || code == 8 || code == 7) return false;
  }
  return true;
}

}  // namespace vantor
