/*
 * Keeps one screen model and passes its changes on to the platform. Clearing and writing first act
 * on a pending break, then change Screen, then call platform::ConsoleChanged. The colour setters
 * change only the attribute that later writes give their cells. A pending break leaves through
 * ActOnArrivedSignal, which throws RunEnded.
 */
#include "runtime/console.h"

#include "platform/platform.h"
#include "runtime/interrupted_line.h"
#include "runtime/run_ended.h"

namespace vantor {

ScreenModel Screen;
ConsoleModeRecord ConsoleMode;

namespace {

void Beeps(int beeps) {
  if (ScreenHidden()) return;
  for (; beeps > 0; --beeps) platform::Beep();
}

}  // namespace

void SetUpConsole() {
  platform::ConsoleStartup startup = platform::StartConsole();
  // Holds the size between 1 and the model's maximum, so a reported 0 columns becomes 1;
  // MoveCursor and WriteTextAt test positions against it.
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
  // Keeps the low four bits, so 17 becomes 1; the background below keeps three, so 12 becomes 4.
  Screen.attribute.foreground = static_cast<std::uint8_t>(colour & 15);
}

void SetBackgroundColour(int colour) {
  Screen.attribute.background = static_cast<std::uint8_t>(colour & 7);
}

void WriteText(std::string_view bytes) {
  ActOnPendingBreak();
  int beeps = 0;
  ModelWrite(Screen, bytes, &beeps);
  Beeps(beeps);
  platform::ConsoleChanged(Screen);
}

void WriteTextAt(int column, int row, std::string_view bytes) {
  ActOnPendingBreak();
  // A position off the screen moves nothing, yet the text is still written, at the cursor's
  // present place.
  if (column >= 1 && column <= Screen.columns && row >= 1 && row <= Screen.rows) {
    Screen.cursorColumn = column;
    Screen.cursorRow = row;
  }
  if (ModelStaysOnRow(Screen, bytes)) {
    // Text that stays on the row goes straight into its cells: 5 bytes from column 10 fill columns
    // 10 to 14 and leave the cursor at 15.
    Cell* cell = &Screen.cells[Screen.cursorRow - 1][Screen.cursorColumn - 1];
    for (char byte : bytes) *cell++ = Cell{byte, Screen.attribute};
    Screen.cursorColumn += static_cast<int>(bytes.size());
  } else {
    int beeps = 0;
    ModelWrite(Screen, bytes, &beeps);
    Beeps(beeps);
  }
  platform::ConsoleChanged(Screen);
}

void WriteLine(std::string_view bytes) {
  WriteText(bytes);
  WriteText("\r\n");
}

void StartTone(std::uint16_t hertz) {
  if (ScreenHidden()) return;
  FlushConsole();
  platform::StartTone(hertz);
}

void StopTone() {
  if (!ScreenHidden()) platform::StopTone();
}

void Wait(std::uint16_t milliseconds) {
  if (ScreenHidden()) return;
  // Brings the screen up to date first; otherwise text already written might appear only after the
  // wait.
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
  bool colour80By25 = Screen.textMode == 3;
  Screen.cursorStartLine = colour80By25 ? 6 : 12;
  Screen.cursorEndLine = colour80By25 ? 7 : 13;
  platform::ConsoleChanged(Screen);
}

void FlushConsole() { platform::FlushConsole(Screen); }

void ActOnArrivedSignal() {
  platform::ActOnTerminationSignal(Screen);
  if (!platform::UserBreakPending()) return;
  platform::WriteErrorLine(InterruptedLine());
  if (!ScreenHidden()) {
    // Goes to the model directly: WriteText would ask for pending signals again and could come
    // back here.
    ModelWrite(Screen, "^C\r\n", nullptr);
    RestoreCursor();
  }
  throw RunEnded{kUserBreakExitCode, true};
}

void ErrorTone() {
  StartTone(900);
  Wait(350);
  StopTone();
}

}  // namespace vantor
