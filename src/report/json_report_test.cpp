/*
 * Tests the JSON report from three sides: one known run compared byte for byte, random runs with
 * awkward texts that must survive parsing, and a run with everything at its widest that must still
 * fit the buffer. The random tests build each text twice, once as the bytes given to the report
 * and once as the UTF-8 expected back, so the expectation does not come from the code under test.
 * Each report is a view into one shared buffer and has to be examined before the next is written.
 */
#include "report/json_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "json_parser.h"

namespace vantor {
namespace {

using enum BulletinKind;

using test::JsonValue;
using test::PutUtf8;

void SetFile(ReportedFile& file, std::string_view directory, std::string_view name) {
  file.directory.Assign(directory);
  file.name.Assign(name);
}

// A small board's run: every figure distinct, the board name with letters
// beyond ASCII, a bulletin name with a CP437 letter, a kind named NONE and a
// text directory with a Latin-1 byte.
std::unique_ptr<JsonReportFacts> KnownFacts() {
  auto facts = std::make_unique<JsonReportFacts>();
  facts->dateStamp.Assign("12-24-26");
  facts->date = {2026, 12, 24};
  facts->boardName.Assign("Caf\xC3\xA9 Ol\xC3\xA9 BBS");
  facts->logPath.Assign("/srv/board/LOGS/Callers.Log");
  facts->statistics.linesScanned = 3967;
  // Squares differ from one another, so a count written under the wrong event shows up in the
  // comparison.
  for (int k = 1; k <= kKeywordCount; ++k) facts->statistics.counters[k] = k * k;
  facts->statistics.cdRomTotal = 9020;
  facts->statistics.doorTotal = 123844;
  facts->statistics.mostUsedDoor = 'Z';
  SetFile(facts->bulletins[ModemConnection].plain, "/srv/board/TEXT/", "MODEM.BBS");
  SetFile(facts->bulletins[ModemConnection].colour, "/srv/board/TEXT/", "modem.clr");
  // In CP437 the byte 0x82 is the letter U+00E9, which the expected text shows as UTF-8. The hex
  // escape ends at the N, which is no hex digit.
  SetFile(facts->bulletins[GeneralInformation].plain, "/srv/board/TEXT/", "G\x82N.BBS");
  SetFile(facts->bulletins[GeneralInformation].colour, "/srv/board/TEXT/", "G\x82N.CLR");
  facts->bulletins[MessageInformation].none = true;
  // A lone 0xE9 followed by "/" is not valid UTF-8, so it must come back as U+FFFD. The two
  // directories of this kind are what sets "path_bytes_replaced" in these facts.
  SetFile(facts->bulletins[DoorUsage].plain, "/srv/caf\xE9/TEXT/", "DOORS.BBS");
  SetFile(facts->bulletins[DoorUsage].colour, "/srv/caf\xE9/TEXT/", "DOORS.CLR");
  facts->bulletins[Trends].none = true;
  return facts;
}

// The keywords as the report writes them, in the order of their numbers,
// with a "|" between two.
constexpr std::string_view kReportedKeywords =
    "LOCAL LOG ON|2400 BPS|9600 BPS|12000 BPS|14400 BPS|16800 BPS|19200 BPS|21600 BPS|"
    "24000 BPS|26400 BPS|28800 BPS|CALLER|NEW USER|ANSI|RIP |DROPPED|NODE 1|NODE 2|NODE 3|"
    "NODE 4|NODE 5|NODE 6|NODE 7|NODE 8|ERROR CORRECTION|UPLOADED|DOWNLOADED|DL FAILURE|"
    "FOR SYSOP ONLY|REQUESTED D:\\\\|REQUESTED E:\\\\|REQUESTED F:\\\\|REQUESTED G:\\\\|"
    "REQUESTED H:\\\\|REQUESTED I:\\\\|REQUESTED J:\\\\|REQUESTED K:\\\\|ENTERED SF-ROM|SFATM|"
    "SFTBANK|COMMENT|REQUESTED CHAT|NEWSLETTER|SFORDER|BULLETIN NO|DOOR BUL|DENIED ACCESS|"
    "INCORRECT PASSWORD|CHANGED PASSWORD|NO ACTIVITY|ENTERED SF-QUICK|LAKOTA STARTED| PUBLIC|"
    "NET-MAIL|DELETED|ENTERED NODE CHAT|EXPORT|IMPORT|NON-PUBLIC|EXECUTED DOOR A|"
    "EXECUTED DOOR B|EXECUTED DOOR C|EXECUTED DOOR D|EXECUTED DOOR E|EXECUTED DOOR F|"
    "EXECUTED DOOR H|EXECUTED DOOR I|EXECUTED DOOR J|EXECUTED DOOR K|EXECUTED DOOR L|"
    "EXECUTED DOOR M|EXECUTED DOOR N|EXECUTED DOOR O|EXECUTED DOOR P|EXECUTED DOOR R|"
    "EXECUTED DOOR S|EXECUTED DOOR T|EXECUTED DOOR U|EXECUTED DOOR V|EXECUTED DOOR W|"
    "EXECUTED DOOR X|EXECUTED DOOR Y|EXECUTED DOOR Z|IMPROPER";

TEST(JsonReport, TheReportOfKnownFactsIsExactlyItsLine) {
  std::string events;
  std::string_view keywords = kReportedKeywords;
  for (int k = 1; k <= kKeywordCount; ++k) {
    // The last keyword has no "|" after it; find then gives npos, and the minimum turns that into
    // the rest of the text.
    std::size_t end = std::min(keywords.find('|'), keywords.size());
    if (k > 1) events += ",";
    // The keywords are already in their JSON form, with two backslashes for one, and go in without
    // further escaping.
    events += "{\"number\":" + std::to_string(k) + ",\"keyword\":\"" +
              std::string(keywords.substr(0, end)) + "\",\"count\":" + std::to_string(k * k) + "}";
    // After the last keyword end + 1 would lie past the end, and remove_prefix must not be given
    // more than the size.
    keywords.remove_prefix(std::min(end + 1, keywords.size()));
  }
  // Text left over here would mean that the list names more keywords than there are numbers. With
  // too few, the later events would get empty keywords and the comparison below would fail.
  ASSERT_TRUE(keywords.empty()) << "a keyword for each number";
  std::string expected =
      R"({"version":"2.8","date":"12-24-26","date_iso":"2026-12-24",)"
      "\"board\":\"Caf\xC3\xA9 Ol\xC3\xA9 BBS\","
      R"("log":"/srv/board/LOGS/Callers.Log","lines":3967,"calculations":333228,"events":[)" +
      events +
      R"(],"cd_rom_total":9020,"door_total":123844,"most_used_door":"Z","bulletins":{)"
      R"("modem":{"plain":"/srv/board/TEXT/MODEM.BBS","colour":"/srv/board/TEXT/modem.clr"},)"
      "\"general\":{\"plain\":\"/srv/board/TEXT/G\u00E9N.BBS\","
      "\"colour\":\"/srv/board/TEXT/G\u00E9N.CLR\"},"
      R"("message":null,)"
      "\"doors\":{\"plain\":\"/srv/caf\uFFFD/TEXT/DOORS.BBS\","
      "\"colour\":\"/srv/caf\uFFFD/TEXT/DOORS.CLR\"},"
      R"("trends":null},"path_bytes_replaced":true})"
      "\n";
  EXPECT_EQ(WriteJsonReport(*KnownFacts()), expected);
}

TEST(JsonReport, NoDoorIsNullAndCleanPathsReplaceNothing) {
  std::unique_ptr<JsonReportFacts> facts = KnownFacts();
  facts->statistics.mostUsedDoor = 0;
  // The directory of this kind still holds its invalid byte, but a kind without files is written
  // as null and its paths are not looked at. That leaves no replaced byte in the report, so the
  // flag must be false.
  facts->bulletins[DoorUsage].none = true;
  facts->boardName.Assign("");
  std::optional<JsonValue> report = test::ParseJson(WriteJsonReport(*facts));
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->Find("most_used_door")->kind, JsonValue::kNull);
  EXPECT_EQ(report->Find("bulletins")->Find("doors")->kind, JsonValue::kNull);
  EXPECT_EQ(report->Find("board")->string, "");
  EXPECT_FALSE(report->Find("path_bytes_replaced")->boolean);
}

TEST(JsonReport, IsoDatesSortAsTheDaysDo) {
  struct Row {
    platform::LocalDate date;
    std::string_view iso;
  };
  // Zero padding is what makes the texts sort by date: without it "2026-10-10" would come before
  // "2026-9-9". The rows cover months and days of one digit and of two.
  static constexpr Row kRows[] = {
      {{1999, 12, 31}, "1999-12-31"},
      {{2000, 1, 1}, "2000-01-01"},
      {{2009, 9, 9}, "2009-09-09"},
      {{2026, 10, 10}, "2026-10-10"},
  };
  for (const Row& row : kRows) EXPECT_EQ(IsoDate(row.date).View(), row.iso);
}

// Hostile facts and what the report must say of them. Paths are made of
// pieces whose text in the report is known: printable and control ASCII,
// valid characters of every length, and bytes that are not UTF-8, each of
// which must come back as one U+FFFD.
struct HostileText {
  // What the facts are given.
  std::string bytes;
  // What a JSON parser must give back for it, after all escapes are undone.
  std::string utf8;
  bool replaced = false;
};

HostileText HostilePath(std::mt19937& random, std::size_t maxBytes) {
  static constexpr std::string_view kNotUtf8[] = {
      "\x80",
      "\xBF",
      "\xC0\xAF",
      "\xC1",
      "\xC3",
      "\xE2\x82",
      "\xED\xA0\x80",
      "\xE0\x80\x80",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",
      "\xF5",
      "\xF8",
      "\xFE",
      "\xFF",
  };
  // Among these are the first and last characters of the two, three and four byte forms of UTF-8,
  // and the neighbours of the surrogate range. U+FFFD itself is valid input: it must come back
  // unchanged and must not count as a replacement.
  static constexpr char32_t kCharacters[] = {0x80,   0xE9,   0x7FF,  0x800,   0x2028,  0xD7FF,
                                             0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
  HostileText text;
  // May be 0, so empty texts are tried too.
  std::size_t pieces = random() % 40;
  for (std::size_t i = 0; i < pieces; ++i) {
    std::string bytes;
    std::string utf8;
    // The values 3 and 4 both fall to the default case, so about two pieces in five are not UTF-8.
    switch (random() % 5) {
      case 0: {
        static constexpr std::string_view kAscii = "/\\\"' .:*?$`~TEXTlogs";
        // The quote and the backslash are in here because JSON has to escape them.
        bytes = utf8 = std::string(1, kAscii[random() % kAscii.size()]);
        break;
      }
      case 1:  // a control byte, the NUL included
        // Built from a count and a character, since a C string would end at the NUL.
        bytes = utf8 = std::string(1, static_cast<char>(random() % 2 ? random() % 0x20 : 0x7F));
        break;
      case 2:
        PutUtf8(bytes, kCharacters[random() % std::size(kCharacters)]);
        utf8 = bytes;
        break;
      default: {
        // A byte run that is not UTF-8, then an ASCII byte so that it cannot
        // join the next piece into a valid character.
        std::string_view bad = kNotUtf8[random() % std::size(kNotUtf8)];
        bytes = std::string(bad) + "x";
        // One replacement for each byte, not for each sequence: "\xE2\x82" must come back as two
        // U+FFFD.
        for (std::size_t b = 0; b < bad.size(); ++b) utf8 += "\uFFFD";
        utf8 += "x";
        text.replaced = true;
      }
    }
    // A piece goes in whole or not at all. Half a character at the capacity would be replaced in
    // the report, which the expected text could not foresee.
    if (text.bytes.size() + bytes.size() > maxBytes) break;
    text.bytes += bytes;
    text.utf8 += utf8;
  }
  return text;
}

std::string Cp437Utf8(std::string_view bytes) {
  std::string out;
  // The cast comes first because char may be signed, and a byte from 0x80 up would then reach the
  // table as a negative number.
  for (char byte : bytes) PutUtf8(out, Cp437CodePoint(static_cast<unsigned char>(byte)));
  return out;
}

// A run's facts made of hostile texts and any figures, with the texts the
// report must give for them.
struct HostileFacts {
  std::unique_ptr<JsonReportFacts> facts = std::make_unique<JsonReportFacts>();
  HostileText log;
  HostileText board;
  // Filled for kinds without files as well; the test passes over those.
  std::string files[kBulletinKindCount][2];  // each form's path as the report gives it
  bool replaced = false;                     // what path_bytes_replaced must say
};

HostileFacts RandomHostileFacts(std::mt19937& random) {
  HostileFacts hostile;
  JsonReportFacts* facts = hostile.facts.get();
  hostile.log = HostilePath(random, HostPath::kCapacity);
  facts->logPath.Assign(hostile.log.bytes);
  hostile.replaced = hostile.log.replaced;
  hostile.board = HostilePath(random, ByteString::kCapacity);  // never counts as a path
  facts->boardName.Assign(hostile.board.bytes);
  // The day goes up to 31 in any month, so dates such as 31 February occur. That does no harm
  // here, as the date is only turned into digits and there is no history to place it in.
  facts->date = {static_cast<int>(1980 + random() % 100), static_cast<int>(1 + random() % 12),
                 static_cast<int>(1 + random() % 31)};
  facts->dateStamp.Assign("12-31-99");
  // The full range, negative figures included, to try the sign and the greatest widths.
  std::uniform_int_distribution<std::int64_t> anyFigure(INT64_MIN, INT64_MAX);
  // Bounded so that the lines times the keyword count still fit in 64 bits, both in the report and
  // in the expected value.
  std::uniform_int_distribution<std::int64_t> lineCount(0, INT64_MAX / kKeywordCount);
  facts->statistics.linesScanned = lineCount(random);
  for (int k = 1; k <= kKeywordCount; ++k) facts->statistics.counters[k] = anyFigure(random);
  facts->statistics.cdRomTotal = anyFigure(random);
  facts->statistics.doorTotal = anyFigure(random);
  // About one run in three has no most used door, which must give null.
  facts->statistics.mostUsedDoor =
      random() % 3 == 0 ? 0
                        : DoorLetter(kDoors.first + static_cast<int>(random() % kDoors.Count()));
  for (std::size_t kind = 0; kind < kBulletinKindCount; ++kind) {
    ReportedBulletin& bulletin = facts->bulletins.entries[kind];
    bulletin.none = random() % 4 == 0;
    ReportedFile* files[2] = {&bulletin.plain, &bulletin.colour};
    for (int form = 0; form < 2; ++form) {
      HostileText directory = HostilePath(random, HostPath::kCapacity);
      files[form]->directory.Assign(directory.bytes);
      std::string name;
      std::size_t nameLength = random() % (ByteString::kCapacity + 1);
      // Any of the 256 byte values may occur, quotes, control bytes and NUL among them, for each
      // has a character in CP437.
      for (std::size_t i = 0; i < nameLength; ++i) name += static_cast<char>(random() % 256);
      files[form]->name.Assign(name);
      hostile.files[kind][form] = directory.utf8 + Cp437Utf8(name);
      // Directories of a kind without files do not reach the report, so their bad bytes must not
      // set the flag.
      if (!bulletin.none) hostile.replaced |= directory.replaced;
    }
  }
  return hostile;
}

TEST(JsonReport, EveryReportOfHostileFactsParsesBackToThoseFacts) {
  // A fixed seed makes the runs repeatable, so the round number in a failure message leads back to
  // the same facts.
  std::mt19937 random(20261224);
  for (int round = 0; round < 400; ++round) {
    HostileFacts hostile = RandomHostileFacts(random);
    const JsonReportFacts* facts = hostile.facts.get();
    std::string_view line = WriteJsonReport(*facts);
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\n');
    // The texts may contain line feeds of their own. Those must appear escaped, which leaves the
    // closing one as the sole raw line feed.
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line";
    std::string error;
    std::optional<JsonValue> report = test::ParseJson(line.substr(0, line.size() - 1), &error);
    ASSERT_TRUE(report.has_value()) << error << " in round " << round;

    // These stand in the order of the report, which the loop below compares by position. There is
    // no "history", because these facts leave its pointer null.
    static constexpr std::string_view kMembers[] = {"version",
                                                    "date",
                                                    "date_iso",
                                                    "board",
                                                    "log",
                                                    "lines",
                                                    "calculations",
                                                    "events",
                                                    "cd_rom_total",
                                                    "door_total",
                                                    "most_used_door",
                                                    "bulletins",
                                                    "path_bytes_replaced"};
    ASSERT_EQ(report->members.size(), std::size(kMembers));
    for (std::size_t i = 0; i < std::size(kMembers); ++i) {
      EXPECT_EQ(report->members[i].first, kMembers[i]);
    }
    EXPECT_EQ(report->Find("version")->string, "2.8");
    EXPECT_EQ(report->Find("date_iso")->string, IsoDate(facts->date).View());
    EXPECT_EQ(report->Find("board")->string, hostile.board.utf8);
    EXPECT_EQ(report->Find("log")->string, hostile.log.utf8);
    // Figures are compared as their digits: a double holds integers exactly only up to 2^53, and
    // these range over 64 bits.
    EXPECT_EQ(report->Find("lines")->number, std::to_string(facts->statistics.linesScanned));
    EXPECT_EQ(report->Find("calculations")->number,
              std::to_string(facts->statistics.linesScanned * kKeywordCount));
    const JsonValue& events = *report->Find("events");
    ASSERT_EQ(events.elements.size(), std::size_t{kKeywordCount});
    for (int k = 1; k <= kKeywordCount; ++k) {
      const JsonValue& event = events.elements[k - 1];
      EXPECT_EQ(event.Find("number")->Integer(), k);
      EXPECT_EQ(event.Find("keyword")->string, EventKeyword(k));
      EXPECT_EQ(event.Find("count")->number, std::to_string(facts->statistics.counters[k]));
    }
    EXPECT_EQ(report->Find("cd_rom_total")->number, std::to_string(facts->statistics.cdRomTotal));
    EXPECT_EQ(report->Find("door_total")->number, std::to_string(facts->statistics.doorTotal));
    const JsonValue& door = *report->Find("most_used_door");
    if (facts->statistics.mostUsedDoor == 0) {
      EXPECT_EQ(door.kind, JsonValue::kNull);
    } else {
      EXPECT_EQ(door.string, std::string(1, facts->statistics.mostUsedDoor));
    }
    // In the order of the kinds' entries, since the loop uses one index for this list, the facts
    // and the expected paths.
    static constexpr std::string_view kKinds[] = {"modem", "general", "message", "doors", "trends"};
    const JsonValue& bulletins = *report->Find("bulletins");
    ASSERT_EQ(bulletins.members.size(), std::size(kKinds));
    for (std::size_t kind = 0; kind < kBulletinKindCount; ++kind) {
      EXPECT_EQ(bulletins.members[kind].first, kKinds[kind]);
      const JsonValue& files = bulletins.members[kind].second;
      if (facts->bulletins.entries[kind].none) {
        EXPECT_EQ(files.kind, JsonValue::kNull);
        continue;
      }
      ASSERT_EQ(files.members.size(), 2u);
      EXPECT_EQ(files.members[0].first, "plain");
      EXPECT_EQ(files.members[1].first, "colour");
      for (int form = 0; form < 2; ++form) {
        EXPECT_EQ(files.members[form].second.string, hostile.files[kind][form]);
      }
    }
    // The expected flag gathers the log path and the directories of the written kinds. The board
    // name may hold replaced bytes without setting it.
    EXPECT_EQ(report->Find("path_bytes_replaced")->boolean, hostile.replaced) << "round " << round;
  }
}

TEST(JsonReport, TheLongestReportFitsItsBuffer) {
  // Every text at its capacity in the bytes that take the most room: a
  // control byte is six bytes as \u00XX, a CP437 box character three.
  auto facts = std::make_unique<JsonReportFacts>();
  const std::string control(HostPath::kCapacity, '\x01');
  const std::string shortControl(ByteString::kCapacity, '\x1F');
  const std::string boxes(ByteString::kCapacity, '\xB3');
  facts->dateStamp.Assign(shortControl);
  facts->boardName.Assign(shortControl);
  facts->logPath.Assign(control);
  // Divided so that the product with the keyword count does not overflow. It comes close to
  // INT64_MIN, so the calculations still take 19 digits and a sign.
  facts->statistics.linesScanned = INT64_MIN / kKeywordCount;
  // With its sign INT64_MIN is 20 characters, one more than INT64_MAX.
  for (int k = 1; k <= kKeywordCount; ++k) facts->statistics.counters[k] = INT64_MIN;
  // All time's messages add these two, which a run never has below 0.
  facts->statistics.CountOf(Event::Public) = INT64_MAX / 2;
  // Twice INT64_MAX / 2 is INT64_MAX - 1, so the sum of the two does not overflow.
  facts->statistics.CountOf(Event::NonPublic) = INT64_MAX / 2;
  facts->statistics.cdRomTotal = INT64_MIN;
  facts->statistics.doorTotal = INT64_MIN;
  facts->statistics.mostUsedDoor = 'Z';
  for (ReportedBulletin& bulletin : facts->bulletins) {
    SetFile(bulletin.plain, control, boxes);
    SetFile(bulletin.colour, control, boxes);
  }
  // The history's member at its longest: every date a restart that adds
  // a figure of 19 digits.
  auto history = std::make_unique<History>();
  // One record more than the report shows, so that even the first day shown has an earlier one to
  // be measured against.
  for (std::size_t i = 0; i < kReportedHistoryDays + 1; ++i) {
    HistoryRecord& record = history->records[i];
    record.date = {2027, 1, static_cast<int>(i) + 1};
    // Each total is one below that of the record before, and a falling total is what marks a
    // restart. The day then counts its whole total, 19 digits long, where a rise by one would give
    // a single digit.
    record.figures.lines = INT64_MAX - static_cast<std::int64_t>(i);
    for (int k = 1; k <= kKeywordCount; ++k) record.figures.counts[k] = record.figures.lines;
    record.figures.cdRomTotal = record.figures.doorTotal = record.figures.lines;
  }
  history->count = kReportedHistoryDays + 1;
  facts->history = history.get();
  facts->date = history->records[kReportedHistoryDays].date;
  std::string_view line = WriteJsonReport(*facts);
  ASSERT_FALSE(line.empty());
  // The extra byte is the closing line feed, which the bound leaves out.
  EXPECT_LE(line.size(), JsonReportBound() + 1);
  // Guards the other side: a bound that grew far beyond the real need would pass the check above
  // but fail here.
  EXPECT_GT(line.size(), JsonReportBound() - 512) << "the bound is near the longest report";
  EXPECT_TRUE(test::ParseJson(line).has_value());
}

}  // namespace
}  // namespace vantor
