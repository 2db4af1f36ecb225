#include "bulletin/row_bytes.h"

#include <cstring>

#include "bulletin/counter_field.h"
#include "log/statistics.h"
#include "settings/bbs_name.h"
#include "settings/date_stamp.h"

namespace vantor {

namespace {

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

// Takes up to `wanted` blanks of the run that begins at `from`, the first
// ones, escapes passed over, and keeps one; gives how many it took.
std::size_t TakeBlanks(RowBytes& row, std::size_t from, std::size_t wanted) {
  std::size_t blanks = 0;
  for (std::size_t at = from; at < row.size; ++at) {
    if (row.roles[at] == RowByte::kEscape) continue;
    if (row.roles[at] != RowByte::kBlank) break;
    ++blanks;
  }
  std::size_t take = blanks > 1 ? blanks - 1 : 0;
  if (take > wanted) take = wanted;
  std::size_t at = from;
  for (std::size_t taken = 0; taken < take;) {
    if (row.roles[at] == RowByte::kBlank) {
      EraseByte(row, at);
      ++taken;
    } else {
      ++at;
    }
  }
  if (take != 0 && take == blanks - 1) {
    while (row.roles[at] != RowByte::kBlank) ++at;
    row.roles[at] = RowByte::kKeptBlank;
  }
  return take;
}

// A run of two or more blanks between two items of a row.
struct BlankRun {
  std::size_t start = 0;       // its first blank
  std::size_t blanks = 0;      // escapes among them not counted
  std::size_t itemBefore = 0;  // the number of the item on its left
};

// Walks a row's items left to right, calling onItem(start, number) for each
// and onRun(run) for every run of two or more blanks between two of them;
// escapes are passed over. An item is a field (its padding included) or a
// text between fields: the words of a label or a bar of the frame, one
// blank apart. A run's last blank, once the others are taken, still parts
// its two items.
template <typename OnItem, typename OnRun>
void WalkItems(const RowBytes& row, OnItem onItem, OnRun onRun) {
  std::size_t items = 0;
  std::size_t blanks = 0;
  std::size_t runStart = 0;
  bool parted = false;
  RowByte previous = RowByte::kBlank;
  for (std::size_t at = 0; at < row.size; ++at) {
    RowByte role = row.roles[at];
    if (role == RowByte::kEscape) continue;
    if (role == RowByte::kBlank || role == RowByte::kKeptBlank) {
      if (blanks++ == 0) runStart = at;
      parted = parted || role == RowByte::kKeptBlank;
      continue;
    }
    bool sameItem = items != 0 && role == previous && !parted &&
                    (blanks == 0 || (blanks == 1 && role == RowByte::kShown));
    if (!sameItem) {
      if (items != 0 && blanks >= 2) onRun(BlankRun{runStart, blanks, items - 1});
      onItem(at, items);
      ++items;
    }
    previous = role;
    blanks = 0;
    parted = false;
  }
}

// The order a field takes from the runs in: the run right after it first,
// then the nearer before the farther, nearness being the number of items
// between, and of two as near the one on the left. The run in front of the
// field's label is one item away, so it comes second.
struct RunOrder {
  bool notRightAfter = false;
  std::size_t nearness = 0;
  bool onTheRight = false;

  bool operator<(const RunOrder& other) const {
    if (notRightAfter != other.notRightAfter) return !notRightAfter;
    if (nearness != other.nearness) return nearness < other.nearness;
    return !onTheRight && other.onTheRight;
  }
};

RunOrder OrderOf(const BlankRun& run, std::size_t fieldItem) {
  if (run.itemBefore >= fieldItem) {
    return {run.itemBefore != fieldItem, run.itemBefore - fieldItem, true};
  }
  return {true, fieldItem - run.itemBefore - 1, false};
}

// The run the field that begins at `fieldStart` takes from next; false
// when the row has none left.
bool NextRun(const RowBytes& row, std::size_t fieldStart, BlankRun* next) {
  std::size_t fieldItem = 0;
  WalkItems(
      row,
      [&](std::size_t start, std::size_t number) {
        if (start == fieldStart) fieldItem = number;
      },
      [](const BlankRun&) {});
  bool found = false;
  RunOrder best;
  WalkItems(
      row, [](std::size_t, std::size_t) {},
      [&](const BlankRun& run) {
        RunOrder order = OrderOf(run, fieldItem);
        if (!found || order < best) {
          found = true;
          best = order;
          *next = run;
        }
      });
  return found;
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
      case PieceKind::kFigure:
        bytes.AppendCounter(CounterField(*piece.figure));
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
    BlankRun run;
    while (excess != 0 && NextRun(row, row.counters[c].start, &run)) {
      excess -= TakeBlanks(row, run.start, excess);
    }
  }
}

}  // namespace vantor
