// One line of the history file: a date's record as one JSON object in one
// exact form, with no blank, and an LF at its end:
//
//   {"date":"2027-01-01","lines":N,"counts":[N,...84 in all],
//    "cd_rom_total":N,"door_total":N,"local_logons_counted":true}
//
// (here on two lines, in the file on one). Each N is an integer without
// sign, leading zero, fraction or exponent, at most what int64 holds. The
// reader takes that form and no other, so a line that it takes is the line
// the writer makes of its record, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_string.h"
#include "history/history_record.h"

namespace vantor {

// The members in the order of the line.
enum class HistoryMember : std::uint8_t {
  kDate,
  kLines,
  kCounts,
  kCdRomTotal,
  kDoorTotal,
  kLocalLogonsCounted,
};
constexpr int kHistoryMemberCount = 6;
inline constexpr std::string_view kHistoryMemberNames[kHistoryMemberCount] = {
    "date", "lines", "counts", "cd_rom_total", "door_total", "local_logons_counted"};

// The longest a number of the line can be: INT64_MAX, 9223372036854775807.
constexpr std::size_t kHistoryNumberDigits = 19;

// The line's fixed texts, in its order: before the date, between the date
// and the line count, before the counts, after them, and so on to its end.
inline constexpr std::string_view kHistoryLinePieces[] = {"{\"date\":\"",
                                                          "\",\"lines\":",
                                                          ",\"counts\":[",
                                                          "],\"cd_rom_total\":",
                                                          ",\"door_total\":",
                                                          ",\"local_logons_counted\":",
                                                          "}\n"};

// The longest line, its LF included: every number at its widest.
constexpr std::size_t HistoryLineBound() {
  std::size_t length = 10 + (3 + kKeywordCount) * kHistoryNumberDigits + (kKeywordCount - 1) +
                       std::string_view("false").size();
  for (std::string_view piece : kHistoryLinePieces) length += piece.size();
  return length;
}
constexpr std::size_t kHistoryLineCapacity = HistoryLineBound();

// Writes the line of `record` (IsRecordable), its LF included, at `out`,
// which has room for kHistoryLineCapacity bytes, and gives its length.
std::size_t WriteHistoryLine(const HistoryRecord& record, char* out);

// What is wrong with a line. kTooLong, kEmpty, kNoLineFeed and
// kDateNotAfter are found by the reading of the whole file
// (history_file.h), the others by ReadHistoryLine.
enum class HistoryFault : std::uint8_t {
  kNone,
  kNotTheForm,            // at `byte`
  kTooLong,               // longer than any line of the form
  kEmpty,                 // an empty line before the file's last
  kNoLineFeed,            // the file ends inside the line
  kReturnBeforeLineFeed,  // CR LF at its end
  kMemberMissing,         // `member`
  kMemberRepeated,        // `member`
  kMemberOutOfPlace,      // `member` stands elsewhere in the line
  kUnknownMember,
  kNotADate,        // not YYYY-MM-DD, or no day of the calendar
  kNotAnInteger,    // `member`, or count `count` of "counts"
  kBelowZero,       // the same
  kTooLarge,        // the same
  kNotTrueOrFalse,  // local_logons_counted
  kCountsNotAList,  // "counts" is not an array
  kTooFewCounts,    // `count` of them
  kTooManyCounts,   // more than 84
  kDateNotAfter,    // the date is not after the line before's
};

struct HistoryLineFault {
  HistoryFault fault = HistoryFault::kNone;
  HistoryMember member = HistoryMember::kDate;
  int count = 0;         // a count's number, 1 to 84, or how many there are
  std::size_t byte = 0;  // counted from 1, where the form breaks
};

// Reads `line` (without its LF) into `record`; a fault when it is not of
// the form, and then `record` holds nothing of use.
HistoryLineFault ReadHistoryLine(std::string_view line, HistoryRecord& record);

// The words of a line's fault for the operator's error line, after
// "line N: ". `line` is the number of the line that has it.
using HistoryFaultWords = FixedBytes<256>;
HistoryFaultWords DescribeHistoryFault(const HistoryLineFault& fault, std::int64_t line);

}  // namespace vantor
