// One row of a bulletin as the sequence of its pieces, left to right: fixed
// texts, colour escapes and the fields the run's figures fill in. Every
// bulletin's rows are tables of these, so each row is written exactly as its
// table gives it: the colour form with its escapes, the plain form without.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "bulletin/counter_field.h"
#include "bulletin/palette.h"
#include "log/keywords.h"
#include "settings/bbs_name.h"

namespace vantor {

enum class PieceKind : std::uint8_t {
  kText,          // shown as it is, one column a byte
  kEscape,        // a fixed escape sequence: takes no column
  kColour,        // the AnsiPalette entry `index`
  kCounter,       // the counter field of event `index`
  kCdRomTotal,    // the counter field of cdRomTotal
  kDoorTotal,     // the counter field of doorTotal
  kMostUsedDoor,  // the most-used door's letter, one column
  kDateStamp,     // the run's date, eight columns
  kBbsName,       // the board's name, left-aligned in its columns
  kFigure,        // a figure the run computed, at `figure`, in a field as a counter's
};

struct Piece {
  PieceKind kind = PieceKind::kText;
  std::uint8_t index = 0;
  std::string_view text;
  const std::int64_t* figure = nullptr;
};

constexpr Piece Text(std::string_view text) { return {PieceKind::kText, 0, text}; }
// A text with the columns it is meant to take; a miscounted text does not
// compile.
constexpr Piece Text(std::string_view text, std::size_t columns) {
  if (text.size() != columns) throw "a bulletin text of the wrong width";
  return Text(text);
}
constexpr Piece Escape(std::string_view escape) { return {PieceKind::kEscape, 0, escape}; }
constexpr Piece Colour(AnsiPaletteEntry entry) { return {PieceKind::kColour, entry, {}}; }
constexpr Piece Counter(Event event) {
  return {PieceKind::kCounter, static_cast<std::uint8_t>(event), {}};
}
// A figure of rows made as the run goes (the trends bulletin's): the
// field shows the value at `figure` when the row is written.
constexpr Piece Figure(const std::int64_t* figure) { return {PieceKind::kFigure, 0, {}, figure}; }
inline constexpr Piece kCdRomTotalField{PieceKind::kCdRomTotal, 0, {}};
inline constexpr Piece kDoorTotalField{PieceKind::kDoorTotal, 0, {}};
inline constexpr Piece kMostUsedDoorLetter{PieceKind::kMostUsedDoor, 0, {}};
inline constexpr Piece kDateStampField{PieceKind::kDateStamp, 0, {}};
inline constexpr Piece kBbsNameField{PieceKind::kBbsName, 0, {}};

struct BulletinRow {
  // The most pieces any row has: a colour row of five labelled counters.
  static constexpr std::size_t kMaxPieces = 28;

  Piece pieces[kMaxPieces] = {};
  std::size_t count = 0;

  constexpr BulletinRow() = default;
  constexpr BulletinRow(std::initializer_list<Piece> list) {
    if (list.size() > kMaxPieces) throw "too many pieces in a bulletin row";
    for (const Piece& piece : list) pieces[count++] = piece;
  }
};

// `Count` copies of `Byte`, for the rules of the frame rows and long runs
// of blanks.
template <char Byte, std::size_t Count>
inline constexpr std::array<char, Count> kRunOfBytes = [] {
  std::array<char, Count> bytes{};
  bytes.fill(Byte);
  return bytes;
}();

template <char Byte, std::size_t Count>
constexpr std::string_view RunOf() {
  return {kRunOfBytes<Byte, Count>.data(), Count};
}

template <std::size_t Count>
constexpr std::string_view Blanks() {
  return RunOf<' ', Count>();
}

// The columns a row takes on screen when every counter field takes its
// usual four.
constexpr std::size_t RowColumns(const BulletinRow& row) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < row.count; ++i) {
    switch (row.pieces[i].kind) {
      case PieceKind::kText:
        columns += row.pieces[i].text.size();
        break;
      case PieceKind::kEscape:
      case PieceKind::kColour:
        break;
      case PieceKind::kCounter:
      case PieceKind::kCdRomTotal:
      case PieceKind::kDoorTotal:
      case PieceKind::kFigure:
        columns += kCounterFieldColumns;
        break;
      case PieceKind::kMostUsedDoor:
        columns += 1;
        break;
      case PieceKind::kDateStamp:
        columns += 8;
        break;
      case PieceKind::kBbsName:
        columns += kBbsNameColumns;
        break;
    }
  }
  return columns;
}

constexpr bool EveryRowColumns(std::span<const BulletinRow> rows, std::size_t columns) {
  for (const BulletinRow& row : rows) {
    if (RowColumns(row) != columns) return false;
  }
  return true;
}

// The letter shown for the most-used door: a blank while no door is chosen,
// since callers' terminals drop a NUL byte and the row would shift.
char MostUsedDoorShown(char mostUsedDoor);

}  // namespace vantor
