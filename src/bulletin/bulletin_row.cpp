#include "bulletin/bulletin_row.h"

#include "log/statistics.h"
#include "settings/date_stamp.h"

namespace vantor {

char MostUsedDoorShown(char mostUsedDoor) { return mostUsedDoor == 0 ? ' ' : mostUsedDoor; }

std::string_view PieceBytes(const Piece& piece, CounterFieldText& field) {
  switch (piece.kind) {
    case PieceKind::kText:
    case PieceKind::kEscape:
      return piece.text;
    case PieceKind::kColour:
      return AnsiPalette.entries[piece.index];
    case PieceKind::kCounter:
      field = CounterField(RunStatistics.counters[piece.index]);
      break;
    case PieceKind::kCdRomTotal:
      field = CounterField(RunStatistics.cdRomTotal);
      break;
    case PieceKind::kDoorTotal:
      field = CounterField(RunStatistics.doorTotal);
      break;
    case PieceKind::kMostUsedDoor:
      field.Assign({});
      field.Append(MostUsedDoorShown(RunStatistics.mostUsedDoor));
      break;
    case PieceKind::kDateStamp:
      return DateStamp;
  }
  return field;
}

}  // namespace vantor
