// The console's screen as data: a grid of CP437 cells with a cursor and the
// attribute the next character is written in. The console stage owns the
// one process-wide screen; the platform mirrors a screen to a terminal or
// prints it as text; both share the pure operations below.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantor {

constexpr int kMaxScreenColumns = 255;
constexpr int kMaxScreenRows = 255;

// The terminal's own colour, in force until the program sets one.
constexpr std::uint8_t kDefaultColour = 0xFF;

struct Attribute {
  std::uint8_t foreground = kDefaultColour;  // 0-15 or kDefaultColour
  std::uint8_t background = kDefaultColour;  // 0-7 or kDefaultColour
};

inline bool operator==(Attribute a, Attribute b) {
  return a.foreground == b.foreground && a.background == b.background;
}

struct Cell {
  char character = ' ';  // a CP437 byte
  Attribute attribute;
};

struct ScreenModel {
  int columns = 80;
  int rows = 25;
  int textMode = 3;      // the start-up text mode
  int cursorColumn = 1;  // 1-based
  int cursorRow = 1;     // 1-based
  Attribute attribute;   // what the next character is written in
  bool cursorVisible = true;
  int cursorStartLine = 6;  // the cursor's scan lines
  int cursorEndLine = 7;
  Cell cells[kMaxScreenRows][kMaxScreenColumns];

  const Cell& At(int column, int row) const { return cells[row - 1][column - 1]; }
};

// Blanks the screen in the current attribute; the cursor goes home.
void ModelClear(ScreenModel& screen);
// Writes bytes at the cursor as a DOS console does: CR, LF, BS and BEL are
// acted on (BEL only counted in `*beeps` when given), every other byte is a
// cell; the last column wraps and the last row scrolls.
void ModelWrite(ScreenModel& screen, std::string_view bytes, int* beeps);
// The cursor one row down, scrolling at the last row.
void ModelLineDown(ScreenModel& screen);
// True when writing `bytes` at the cursor only puts characters on the
// cursor's row: no control byte and no wrap.
bool ModelStaysOnRow(const ScreenModel& screen, std::string_view bytes);

}  // namespace vantor
