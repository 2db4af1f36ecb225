// The figures of a run as one line of JSON, for scripts, graphs and web
// pages: the answer of `vantor --json`.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_string.h"
#include "base/number_text.h"
#include "base/version.h"
#include "history/history_record.h"
#include "log/keywords.h"
#include "log/statistics.h"
#include "platform/platform.h"
#include "report/history_report.h"
#include "report/json_writer.h"
#include "settings/bulletin_kind.h"

namespace vantor {

inline constexpr std::string_view kReportVersion = kVersion;

// The place of one bulletin file: its directory as a POSIX path, and the
// entry's name (the configured name and the form's extension, after the
// letter-case match), which is CP437 text from VANTOR.CFG.
struct ReportedFile {
  HostPath directory;  // absolute, ending in "/"
  ByteString name;
};

// The two files of one bulletin kind; none for a kind named NONE.
struct ReportedBulletin {
  bool none = false;
  ReportedFile plain;
  ReportedFile colour;
};

struct JsonReportFacts {
  ByteString dateStamp;      // as the bulletins show it
  platform::LocalDate date;  // the same day
  ByteString boardName;      // UTF-8, as VANTOR_BBS_NAME gives it; empty for none
  HostPath logPath;          // the callers log read, an absolute POSIX path
  RunStatisticsRecord statistics;
  ByKind<ReportedBulletin> bulletins;  // none for a kind the run does not write
  // With --history: the history as if the run were recorded, for the
  // member "history"; none without.
  const History* history = nullptr;
  // Every date of it, when `history` holds only its latest dates
  // (RunHistoryRecord); none when it is the whole history.
  const HistoryDays* historyDays = nullptr;
};

// The date as YYYY-MM-DD.
FixedBytes<10> IsoDate(platform::LocalDate date);

// The longest report: every text at its capacity in the bytes that take
// the most room, every figure at its widest, and room for the member names
// and the punctuation.
constexpr std::size_t JsonReportBound() {
  constexpr std::size_t kNamesAndPunctuation = 512;
  constexpr std::size_t kEventPunctuation =
      std::string_view(R"({"number":,"keyword":"","count":},)").size();
  static_assert(kKeywordCount < 100, "an event's number is two digits at most");
  std::size_t events = 0;
  for (const EventRow& row : kEventRows) {
    std::size_t escapes = 0;  // a keyword is printable ASCII; some hold a backslash
    for (char c : row.keyword) escapes += c == '\\' || c == '"';
    events += kEventPunctuation + 2 + kMaxDecimalLength + row.keyword.size() + escapes;
  }
  constexpr std::size_t kFigures = 4 * kMaxDecimalLength + 1;  // lines to door_total, the door
  constexpr std::size_t kTexts =
      kReportVersion.size() + 10 + 2 * ByteString::kCapacity * kMaxJsonBytesPerPosixByte +
      (1 + 2 * kBulletinKindCount) * HostPath::kCapacity * kMaxJsonBytesPerPosixByte +
      2 * kBulletinKindCount * ByteString::kCapacity * kMaxJsonBytesPerCp437Byte;
  return kNamesAndPunctuation + events + kFigures + kTexts + HistoryMemberBound();
}

// Writes the report of `facts` as one JSON object and a LF into the
// process-wide report buffer, and gives it. The buffer holds the longest
// report (JsonReportBound), so a report is always whole.
std::string_view WriteJsonReport(const JsonReportFacts& facts);

}  // namespace vantor
