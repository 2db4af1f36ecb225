// The console: one screen model of CP437 cells that every stage writes to
// through the ConsoleScreen operations. The platform mirrors the model to a
// terminal, or prints it as text when the process ends.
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

// The process-wide screen.
extern ScreenModel Screen;

// Pure model operations, shared by the console and its tests.
void ModelClear(ScreenModel& screen);
void ModelWrite(ScreenModel& screen, std::string_view bytes, int* beeps);

// Stage 1: takes the size and start-up mode from the platform.
void SetUpConsole();

// ConsoleScreen. Every write first acts on a pending user break.
void ClearScreen();
void MoveCursor(int column, int row);
void SetTextColour(int colour);
void SetBackgroundColour(int colour);
void WriteText(std::string_view bytes);
void WriteLine(std::string_view bytes);
// MoveCursor, then WriteText, as one console write: what a figure that is
// rewritten in place for every line of the log (the scan's line number)
// uses.
void WriteTextAt(int column, int row, std::string_view bytes);
// WriteTextAt of one character other than CR, LF, BS and BEL, at a column
// of the screen's width (the scan's line number where only its last digit
// changed): the same result without the general write's loops.
void WriteCharacterAt(int column, int row, char character);
void StartTone(std::uint16_t hertz);
void StopTone();
void Wait(std::uint16_t milliseconds);
void HideCursor();
void RestoreCursor();

// Brings the terminal up to date; called at every stage end.
void FlushConsole();

// 900 Hz for 350 ms.
void ErrorTone();

}  // namespace vantor
