/*
 * Builds the whole report in one static buffer, member by member in the order the reader sees
 * them. Paths pass through writers that tell whether a byte had to be replaced, and these answers
 * gather in one flag that is written once all the paths are out. The optional history comes last,
 * and a line feed ends the text. The result is a view into the static buffer, so the next report
 * overwrites it.
 */
#include "report/json_report.h"

#include "log/scanner.h"

namespace vantor {

namespace {

// The JSON writer is given this capacity, and the array below has one byte more, which keeps room
// for the line feed after even the longest report.
constexpr std::size_t kJsonReportCapacity = JsonReportBound();
static_assert(kJsonReportCapacity < 512 * 1024, "the report buffer is a static array");

// The report of the run, written once at its end.
char jsonReport[kJsonReportCapacity + 1];

// The last `Digits` decimal digits of `value`, leading zeros included.
template <int Digits>
void AppendDigits(FixedBytes<10>& text, int value) {
  char digits[Digits];
  // Unsigned, so that a remainder cannot be negative and each character stays a digit. The digits
  // are filled from the right: 7 in two digits gives "07".
  unsigned rest = static_cast<unsigned>(value);
  for (int i = Digits - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  text.Append(std::string_view(digits, Digits));
}

// Gives whether a byte of the directory was replaced.
bool WriteFile(JsonText& json, const ReportedFile& file) {
  // The directory and the name differ in encoding but form one path, so both go into a single JSON
  // string.
  BeginJsonString(json);
  bool replaced = JsonStringUtf8Bytes(json, file.directory);
  JsonStringCp437(json, file.name);
  EndJsonString(json);
  return replaced;
}

}  // namespace

FixedBytes<10> IsoDate(platform::LocalDate date) {
  // Filled exactly: 4 + 1 + 2 + 1 + 2 = 10 bytes.
  FixedBytes<10> text;
  AppendDigits<4>(text, date.year);
  text.Append('-');
  AppendDigits<2>(text, date.month);
  text.Append('-');
  AppendDigits<2>(text, date.day);
  return text;
}

std::string_view WriteJsonReport(const JsonReportFacts& facts) {
  const RunStatisticsRecord& figures = facts.statistics;
  JsonText json = StartJsonText(jsonReport, kJsonReportCapacity);
  bool replaced = false;

  BeginJsonObject(json);
  JsonMemberName(json, "version");
  JsonString(json, kReportVersion);
  JsonMemberName(json, "date");
  JsonString(json, facts.dateStamp);
  JsonMemberName(json, "date_iso");
  JsonString(json, IsoDate(facts.date));
  JsonMemberName(json, "board");
  JsonString(json, facts.boardName);
  JsonMemberName(json, "log");
  BeginJsonString(json);
  replaced |= JsonStringUtf8Bytes(json, facts.logPath);
  EndJsonString(json);
  JsonMemberName(json, "lines");
  JsonInteger(json, figures.linesScanned);
  JsonMemberName(json, "calculations");
  JsonInteger(json, CalculationsMade(figures.linesScanned));

  JsonMemberName(json, "events");
  BeginJsonArray(json);
  for (const EventRow& row : kEventRows) {
    BeginJsonObject(json);
    JsonMemberName(json, "number");
    JsonInteger(json, NumberOf(row.event));
    JsonMemberName(json, "keyword");
    JsonString(json, row.keyword);
    JsonMemberName(json, "count");
    JsonInteger(json, figures.CountOf(row.event));
    EndJsonObject(json);
  }
  EndJsonArray(json);

  JsonMemberName(json, "cd_rom_total");
  JsonInteger(json, figures.cdRomTotal);
  JsonMemberName(json, "door_total");
  JsonInteger(json, figures.doorTotal);
  JsonMemberName(json, "most_used_door");
  if (figures.mostUsedDoor == 0) {
    JsonNull(json);
  } else {
    // The letter is a lone char with no NUL after it, hence a view of length 1.
    JsonString(json, std::string_view(&figures.mostUsedDoor, 1));
  }

  JsonMemberName(json, "bulletins");
  BeginJsonObject(json);
  for (const BulletinKindRow& kind : kBulletinKinds) {
    const ReportedBulletin& bulletin = facts.bulletins[kind.kind];
    JsonMemberName(json, kind.reportName);
    if (bulletin.none) {
      // The member stays, as null, so a reader finds every kind by name.
      JsonNull(json);
      continue;
    }
    BeginJsonObject(json);
    JsonMemberName(json, "plain");
    // The |= runs its right side even when the flag is already set; a short-circuiting || would
    // skip writing the file.
    replaced |= WriteFile(json, bulletin.plain);
    JsonMemberName(json, "colour");
    replaced |= WriteFile(json, bulletin.colour);
    EndJsonObject(json);
  }
  EndJsonObject(json);

  // Has to come after the log path and the bulletins, whose writing settles the flag.
  JsonMemberName(json, "path_bytes_replaced");
  JsonBoolean(json, replaced);
  if (facts.history != nullptr) {
    HistoryFigures runFigures = RecordOfRun(figures, facts.date, true).figures;
    if (facts.historyDays != nullptr) {
      WriteHistoryMember(json, *facts.history, *facts.historyDays, facts.date, runFigures);
    } else {
      // Here the days are derived from the history itself, so it must hold all its dates.
      WriteHistoryMember(json, *facts.history, facts.date, runFigures);
    }
  }
  EndJsonObject(json);

  // Cannot happen while the buffer holds the longest report; an empty
  // answer then, never a cut one.
  if (json.overflowed) return {};
  jsonReport[json.length] = '\n';
  return {jsonReport, json.length + 1};
}

}  // namespace vantor
