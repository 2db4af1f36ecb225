/*
 * Turns the difference between the screen model and the shadow of the terminal into escape
 * sequences and UTF-8 text. A frame clears a terminal not drawn yet, hides the cursor if need be,
 * draws the changed cells and places the cursor last, since drawing moves it. What is sent is also
 * recorded in the shadow; a byte sent without that would make later frames wrong.
 */
#include "platform/ansi_mirror.h"

#include "base/cp437.h"

namespace vantor::platform {

namespace {

constexpr std::string_view kCsi = "\x1b[";

// The console numbers colours blue-green-cyan-red; ANSI red-green-yellow-blue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool SameCell(const Cell& a, const Cell& b) {
  return a.character == b.character && a.attribute == b.attribute;
}

// Colours 0 to 7 give codes 30 to 37, the bright ones 90 to 97: yellow, 14, has low bits 6, mapped
// to 3, and gives 93.
void AppendForegroundCode(std::uint8_t colour, OutputSink& out) {
  if (colour == kDefaultColour) {
    out.Append("39");
  } else if (colour < 8) {
    out.AppendNumber(30 + kAnsiColour[colour]);
  } else {
    out.AppendNumber(90 + kAnsiColour[colour & 7]);
  }
}

// Only the low three bits count, so a bright background comes out dark: 9 gives 44, as 1 does.
void AppendBackgroundCode(std::uint8_t colour, OutputSink& out) {
  if (colour == kDefaultColour) {
    out.Append("49");
  } else {
    out.AppendNumber(40 + kAnsiColour[colour & 7]);
  }
}

// One SGR sequence holding only the colours that change.
void SetAttribute(Attribute wanted, TerminalShadow& shadow, OutputSink& out) {
  bool foreground = wanted.foreground != shadow.attribute.foreground;
  bool background = wanted.background != shadow.attribute.background;
  // Going on would send an empty ESC [ m, which resets the colours.
  if (!foreground && !background) return;
  out.Append(kCsi);
  if (foreground) AppendForegroundCode(wanted.foreground, out);
  if (foreground && background) out.Append(';');
  if (background) AppendBackgroundCode(wanted.background, out);
  out.Append('m');
  shadow.attribute = wanted;
}

// Columns count from 1, so a shadow column of 0 matches no target and forces the move.
void MoveTo(int column, int row, TerminalShadow& shadow, OutputSink& out) {
  if (shadow.cursorColumn == column && shadow.cursorRow == row) return;
  out.Append(kCsi);
  out.AppendNumber(row);
  out.Append(';');
  out.AppendNumber(column);
  out.Append('H');
  shadow.cursorColumn = column;
  shadow.cursorRow = row;
}

// The screen as the terminal shows it after ESC [ 2 J in default colours.
void ClearTerminal(TerminalShadow& shadow, OutputSink& out) {
  // The colours are reset first, because many terminals erase with the current background.
  out.Append("\x1b[0m\x1b[H\x1b[2J");
  for (auto& row : shadow.cells) {
    for (Cell& cell : row) cell = Cell{};
  }
  shadow.attribute = Attribute{};
  shadow.cursorColumn = 1;
  shadow.cursorRow = 1;
  shadow.drawn = true;
}

// The narrower of the two: a model of 80 columns gives 40 on a terminal of 40, and 80 on one of
// 132.
int VisibleColumns(const ScreenModel& screen, const TerminalShadow& shadow) {
  return shadow.columns == kUnknownSize || shadow.columns > screen.columns ? screen.columns
                                                                           : shadow.columns;
}

int VisibleRows(const ScreenModel& screen, const TerminalShadow& shadow) {
  return shadow.rows == kUnknownSize || shadow.rows > screen.rows ? screen.rows : shadow.rows;
}

void DrawChangedCells(const ScreenModel& screen, TerminalShadow& shadow, OutputSink& out) {
  const int lastColumn = VisibleColumns(screen, shadow);
  const int lastRow = VisibleRows(screen, shadow);
  for (int row = 1; row <= lastRow; ++row) {
    for (int column = 1; column <= lastColumn; ++column) {
      const Cell& wanted = screen.At(column, row);
      Cell& shown = shadow.cells[row - 1][column - 1];
      if (SameCell(wanted, shown)) continue;
      // Sends nothing for the next cell of a run, as drawing leaves the shadow's cursor there.
      MoveTo(column, row, shadow, out);
      SetAttribute(wanted.attribute, shadow, out);
      // Three bytes are enough, as CP437 characters all map below U+10000.
      char utf8[3];
      out.Append(
          std::string_view(utf8, Cp437ToUtf8(static_cast<unsigned char>(wanted.character), utf8)));
      shown = wanted;
      // In the last column the terminal holds the cursor there with a
      // pending wrap, which differs between terminals: move explicitly next.
      shadow.cursorColumn = column < lastColumn ? column + 1 : 0;
    }
  }
}

void ShowCursor(TerminalShadow& shadow, OutputSink& out) {
  out.Append("\x1b[?25h");
  shadow.cursorVisible = true;
}

void UpdateCursor(const ScreenModel& screen, TerminalShadow& shadow, MirrorStyle style,
                  OutputSink& out) {
  const int lastColumn = VisibleColumns(screen, shadow);
  const int lastRow = VisibleRows(screen, shadow);
  // A cursor beyond the visible part is held at its edge: 60,20 on a 40 by 10 terminal goes to
  // 40,10.
  MoveTo(screen.cursorColumn < lastColumn ? screen.cursorColumn : lastColumn,
         screen.cursorRow < lastRow ? screen.cursorRow : lastRow, shadow, out);
  if (!screen.cursorVisible) return;
  if (screen.cursorStartLine != shadow.cursorStartLine ||
      screen.cursorEndLine != shadow.cursorEndLine) {
    // Every visible shape of the text console is a line at the foot of the cell.
    out.Append(style.linuxConsole ? "\x1b[?2c" : "\x1b[4 q");
    shadow.cursorStartLine = screen.cursorStartLine;
    shadow.cursorEndLine = screen.cursorEndLine;
  }
  if (!shadow.cursorVisible) ShowCursor(shadow, out);
}

}  // namespace

void RenderMirror(const ScreenModel& screen, TerminalShadow& shadow, MirrorStyle style,
                  OutputSink& out) {
  // Clearing blanks the shadow too, so resetting `drawn` after a resize has every non-blank
  // visible cell sent again.
  if (!shadow.drawn) ClearTerminal(shadow, out);
  // Hidden before drawing, so it does not flicker across the screen.
  if (!screen.cursorVisible && shadow.cursorVisible) {
    out.Append("\x1b[?25l");
    shadow.cursorVisible = false;
    // With the hidden cursor's lines stored, a cursor shown again with other lines has its shape
    // sent anew.
    shadow.cursorStartLine = screen.cursorStartLine;
    shadow.cursorEndLine = screen.cursorEndLine;
  }
  DrawChangedCells(screen, shadow, out);
  UpdateCursor(screen, shadow, style, out);
}

// The shadow takes the reset in, so a later frame sets the model's colours and hides the cursor
// again where needed.
void RenderTerminalReset(TerminalShadow& shadow, OutputSink& out) {
  out.Append("\x1b[0m");
  shadow.attribute = Attribute{};
  if (!shadow.cursorVisible) ShowCursor(shadow, out);
}

}  // namespace vantor::platform
