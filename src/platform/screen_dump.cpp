/*
 * Finds the last row that has a non-blank cell, then sends rows 1 to that one through the CP437
 * conversion into the sink, cell by cell. Draining the sink is left to the caller.
 */
#include "platform/screen_dump.h"

#include "base/cp437.h"

namespace vantor::platform {

namespace {

// The last column of `row` that is not blank, 0 for a blank row.
int LastShownColumn(const ScreenModel& screen, int row) {
  int column = screen.columns;
  while (column > 0 && IsBlankCell(screen.At(column, row).character)) --column;
  return column;
}

}  // namespace

void RenderScreenDump(const ScreenModel& screen, OutputSink& out) {
  int lastRow = screen.rows;
  while (lastRow > 0 && LastShownColumn(screen, lastRow) == 0) --lastRow;
  // A blank row in between has end 0 and gives only its LF; on a wholly blank screen lastRow is 0
  // and nothing is written.
  for (int row = 1; row <= lastRow; ++row) {
    int end = LastShownColumn(screen, row);
    for (int column = 1; column <= end; ++column) {
      char utf8[3];
      std::size_t n =
          Cp437ToUtf8(static_cast<unsigned char>(screen.At(column, row).character), utf8);
      out.Append(std::string_view(utf8, n));
    }
    out.Append('\n');
  }
}

}  // namespace vantor::platform
