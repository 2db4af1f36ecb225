// A bulletin row as it is written: its pieces' bytes in order, each byte
// known as shown text, a blank, an escape or part of a field, so that a
// counter wider than its four columns can take its room from the row's own
// blanks and keep the frame where it stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_string.h"
#include "bulletin/bulletin_row.h"
#include "settings/bulletin_kind.h"

namespace vantor {

enum class RowByte : std::uint8_t {
  kShown,      // a byte of a fixed text that shows a character
  kBlank,      // a blank of a fixed text: room a wide counter may take
  kKeptBlank,  // the one blank a run keeps once wide counters took the rest
  kEscape,     // part of a colour escape: takes no column
  kField,      // a field that is not a counter: the date, the door letter, the name
  kCounter,    // a counter field
};

struct RowBytes {
  // Every piece at its longest: a palette entry of 255 bytes.
  static constexpr std::size_t kCapacity = BulletinRow::kMaxPieces * ByteString::kCapacity;

  struct Span {
    std::size_t start = 0;
    std::size_t length = 0;
  };

  char bytes[kCapacity] = {};
  RowByte roles[kCapacity] = {};
  std::size_t size = 0;
  // The counter fields, left to right.
  Span counters[BulletinRow::kMaxPieces] = {};
  std::size_t counterCount = 0;

  void Append(std::string_view text, RowByte role);
  // Appends a text piece: its blanks as kBlank, the rest as kShown.
  void AppendText(std::string_view text);
  void AppendCounter(std::string_view field);
  std::string_view View() const { return {bytes, size}; }
};

// The row's pieces filled in from the run's records, every counter field as
// wide as its text. The plain form leaves out the escapes and colours.
RowBytes ComposeRow(const BulletinRow& row, BulletinForm form);

// Gives each counter field longer than four columns its extra columns from
// the runs of two or more blanks between the row's items (the fields, the
// door letter, the labels with the single blanks between their words, the
// bars of the frame), the fields from left to right: first from the run
// right after the field, then from the run in front of its label, then
// from the others, nearest first (by the items between), the left one of
// two as near. Each run keeps one blank, and of a run the first blanks are
// taken; a field may take what a later one would have used. Escapes take
// no column and are passed over, so both forms give the same columns.
// What no run can give moves the rest of the row right.
void FitWideCounters(RowBytes& row);

}  // namespace vantor
