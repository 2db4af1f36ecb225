/*
 * Turns the pieces of a bulletin row into bytes tagged with roles, then makes room for counters
 * wider than their field. ComposeRow appends the pieces in order from the run's records and notes
 * where each counter lies; FitWideCounters works on that result, using the roles to tell blanks it
 * may remove from blanks inside fields. Bytes, roles and counter spans describe the same
 * positions, so an edit to one must move the others too.
 */
#include "bulletin/row_bytes.h"

#include <cstring>

#include "bulletin/counter_field.h"
#include "log/statistics.h"
#include "settings/bbs_name.h"
#include "settings/date_stamp.h"

namespace vantor {

namespace {

constexpr bool IsFieldByte(RowByte role) {
  return role == RowByte::kField || role == RowByte::kCounter;
}

// Needs `at` below the size, or the length to move would wrap. Counters to the right shift by one;
// lengths stay, as only blanks of fixed text are erased.
void EraseByte(RowBytes& row, std::size_t at) {
  std::memmove(row.bytes + at, row.bytes + at + 1, row.size - at - 1);
  std::memmove(row.roles + at, row.roles + at + 1, (row.size - at - 1) * sizeof row.roles[0]);
  --row.size;
  for (std::size_t c = 0; c < row.counterCount; ++c) {
    if (row.counters[c].start > at) --row.counters[c].start;
  }
}

// Takes up to `wanted` blanks of the run that begins at `from`, escapes
// passed over, and keeps one; gives how many it took.
std::size_t TakeBlanks(RowBytes& row, std::size_t from, std::size_t wanted) {
  std::size_t blanks = 0;
  for (std::size_t at = from; at < row.size; ++at) {
    if (row.roles[at] == RowByte::kEscape) continue;
    if (row.roles[at] != RowByte::kBlank) break;
    ++blanks;
  }
  // A run of three blanks gives two at most. The test for more than one also keeps an empty run
  // from wrapping below zero.
  std::size_t take = blanks > 1 ? blanks - 1 : 0;
  if (take > wanted) take = wanted;
  // After an erase the next byte has slid into `at`, so the index stays. No bound is needed, since
  // at least `take` blanks were counted ahead.
  for (std::size_t taken = 0, at = from; taken < take;) {
    if (row.roles[at] == RowByte::kBlank) {
      EraseByte(row, at);
      ++taken;
    } else {
      ++at;
    }
  }
  return take;
}

// Where the blanks right before the label of the field at `field` begin.
// A label has single blanks between its words, so those blanks are the
// nearest run of two or more since the field before; a single blank could
// give nothing anyway. Gives false when there is no such run.
bool BlanksBeforeLabel(const RowBytes& row, std::size_t field, std::size_t* runStart) {
  std::size_t blanks = 0;
  std::size_t at = field;
  while (at > 0) {
    --at;
    RowByte role = row.roles[at];
    if (role == RowByte::kEscape) continue;
    if (role == RowByte::kBlank) {
      ++blanks;
      *runStart = at;
      continue;
    }
    // Tested before the field check, so that a run touching the field before still counts. In "
    // ANSI Logons: " the single blanks are reset by the letters and the three in front are found.
    if (blanks >= 2) return true;
    if (IsFieldByte(role)) return false;
    blanks = 0;
  }
  return blanks >= 2;
}

}  // namespace

void RowBytes::Append(std::string_view text, RowByte role) {
  for (char byte : text) {
    if (size == kCapacity) return;
    bytes[size] = byte;
    roles[size] = role;
    ++size;
  }
}

void RowBytes::AppendText(std::string_view text) {
  for (char byte : text)
    Append(std::string_view(&byte, 1), byte == ' ' ? RowByte::kBlank : RowByte::kShown);
}

void RowBytes::AppendCounter(std::string_view field) {
  // The span is noted before the append, while the size is still the field's first position.
  counters[counterCount++] = {size, field.size()};
  Append(field, RowByte::kCounter);
}

RowBytes ComposeRow(const BulletinRow& row, BulletinForm form) {
  RowBytes bytes;
  for (std::size_t i = 0; i < row.count; ++i) {
    const Piece& piece = row.pieces[i];
    bool isEscape = piece.kind == PieceKind::kEscape || piece.kind == PieceKind::kColour;
    if (isEscape && form == BulletinForm::Plain) continue;
    switch (piece.kind) {
      case PieceKind::kText:
        bytes.AppendText(piece.text);
        break;
      case PieceKind::kEscape:
        bytes.Append(piece.text, RowByte::kEscape);
        break;
      case PieceKind::kColour:
        bytes.Append(AnsiPalette.entries[piece.index], RowByte::kEscape);
        break;
      case PieceKind::kCounter:
        bytes.AppendCounter(CounterField(RunStatistics.counters[piece.index]));
        break;
      case PieceKind::kCdRomTotal:
        bytes.AppendCounter(CounterField(RunStatistics.cdRomTotal));
        break;
      case PieceKind::kDoorTotal:
        bytes.AppendCounter(CounterField(RunStatistics.doorTotal));
        break;
      case PieceKind::kMostUsedDoor: {
        char letter = MostUsedDoorShown(RunStatistics.mostUsedDoor);
        bytes.Append(std::string_view(&letter, 1), RowByte::kField);
        break;
      }
      case PieceKind::kDateStamp:
        bytes.Append(DateStamp, RowByte::kField);
        break;
      case PieceKind::kBbsName: {
        bytes.Append(BbsName, RowByte::kField);
        // The padding is marked as field, not blank, so a wide counter cannot take it.
        for (std::size_t column = BbsName.Size(); column < kBbsNameColumns; ++column) {
          bytes.Append(" ", RowByte::kField);
        }
        break;
      }
    }
  }
  return bytes;
}

void FitWideCounters(RowBytes& row) {
  for (std::size_t c = 0; c < row.counterCount; ++c) {
    if (row.counters[c].length <= kCounterFieldColumns) continue;
    std::size_t excess = row.counters[c].length - kCounterFieldColumns;
    // Cannot wrap, as TakeBlanks gives no more than it is asked for. A seven-column Total Calls
    // wants three columns: the three blanks before "ANSI" give two, no run stands before its own
    // label, and the row ends one column wider.
    excess -= TakeBlanks(row, row.counters[c].start + row.counters[c].length, excess);
    std::size_t runStart = 0;
    if (excess != 0 && BlanksBeforeLabel(row, row.counters[c].start, &runStart)) {
      TakeBlanks(row, runStart, excess);
    }
  }
}

}  // namespace vantor
