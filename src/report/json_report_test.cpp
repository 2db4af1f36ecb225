#include "report/json_report.h"

#include <gtest/gtest.h>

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
  for (int k = 1; k <= kKeywordCount; ++k) facts->statistics.counters[k] = k * k;
  facts->statistics.cdRomTotal = 9020;
  facts->statistics.doorTotal = 123844;
  facts->statistics.mostUsedDoor = 'Z';
  SetFile(facts->bulletins[ModemConnection].plain, "/srv/board/TEXT/", "MODEM.BBS");
  SetFile(facts->bulletins[ModemConnection].colour, "/srv/board/TEXT/", "modem.clr");
  SetFile(facts->bulletins[GeneralInformation].plain, "/srv/board/TEXT/", "G\x82N.BBS");
  SetFile(facts->bulletins[GeneralInformation].colour, "/srv/board/TEXT/", "G\x82N.CLR");
  facts->bulletins[MessageInformation].none = true;
  SetFile(facts->bulletins[DoorUsage].plain, "/srv/caf\xE9/TEXT/", "DOORS.BBS");
  SetFile(facts->bulletins[DoorUsage].colour, "/srv/caf\xE9/TEXT/", "DOORS.CLR");
  facts->bulletins[Trends].none = true;
  return facts;
}

TEST(JsonReport, TheReportOfKnownFactsIsExactlyItsLine) {
  std::string expected =
      R"({"version":"2.8","date":"12-24-26","date_iso":"2026-12-24",)"
      "\"board\":\"Caf\xC3\xA9 Ol\xC3\xA9 BBS\","
      R"("log":"/srv/board/LOGS/Callers.Log","lines":3967,"calculations":333228,"events":[)"
      R"({"number":1,"keyword":"LOCAL LOG ON","count":1},)"
      R"({"number":2,"keyword":"2400 BPS","count":4},)"
      R"({"number":3,"keyword":"9600 BPS","count":9},)"
      R"({"number":4,"keyword":"12000 BPS","count":16},)"
      R"({"number":5,"keyword":"14400 BPS","count":25},)"
      R"({"number":6,"keyword":"16800 BPS","count":36},)"
      R"({"number":7,"keyword":"19200 BPS","count":49},)"
      R"({"number":8,"keyword":"21600 BPS","count":64},)"
      R"({"number":9,"keyword":"24000 BPS","count":81},)"
      R"({"number":10,"keyword":"26400 BPS","count":100},)"
      R"({"number":11,"keyword":"28800 BPS","count":121},)"
      R"({"number":12,"keyword":"CALLER","count":144},)"
      R"({"number":13,"keyword":"NEW USER","count":169},)"
      R"({"number":14,"keyword":"ANSI","count":196},)"
      R"({"number":15,"keyword":"RIP ","count":225},)"
      R"({"number":16,"keyword":"DROPPED","count":256},)"
      R"({"number":17,"keyword":"NODE 1","count":289},)"
      R"({"number":18,"keyword":"NODE 2","count":324},)"
      R"({"number":19,"keyword":"NODE 3","count":361},)"
      R"({"number":20,"keyword":"NODE 4","count":400},)"
      R"({"number":21,"keyword":"NODE 5","count":441},)"
      R"({"number":22,"keyword":"NODE 6","count":484},)"
      R"({"number":23,"keyword":"NODE 7","count":529},)"
      R"({"number":24,"keyword":"NODE 8","count":576},)"
      R"({"number":25,"keyword":"ERROR CORRECTION","count":625},)"
      R"({"number":26,"keyword":"UPLOADED","count":676},)"
      R"({"number":27,"keyword":"DOWNLOADED","count":729},)"
      R"({"number":28,"keyword":"DL FAILURE","count":784},)"
      R"({"number":29,"keyword":"FOR SYSOP ONLY","count":841},)"
      R"({"number":30,"keyword":"REQUESTED D:\\","count":900},)"
      R"({"number":31,"keyword":"REQUESTED E:\\","count":961},)"
      R"({"number":32,"keyword":"REQUESTED F:\\","count":1024},)"
      R"({"number":33,"keyword":"REQUESTED G:\\","count":1089},)"
      R"({"number":34,"keyword":"REQUESTED H:\\","count":1156},)"
      R"({"number":35,"keyword":"REQUESTED I:\\","count":1225},)"
      R"({"number":36,"keyword":"REQUESTED J:\\","count":1296},)"
      R"({"number":37,"keyword":"REQUESTED K:\\","count":1369},)"
      R"({"number":38,"keyword":"ENTERED SF-ROM","count":1444},)"
      R"({"number":39,"keyword":"SFATM","count":1521},)"
      R"({"number":40,"keyword":"SFTBANK","count":1600},)"
      R"({"number":41,"keyword":"COMMENT","count":1681},)"
      R"({"number":42,"keyword":"REQUESTED CHAT","count":1764},)"
      R"({"number":43,"keyword":"NEWSLETTER","count":1849},)"
      R"({"number":44,"keyword":"SFORDER","count":1936},)"
      R"({"number":45,"keyword":"BULLETIN NO","count":2025},)"
      R"({"number":46,"keyword":"DOOR BUL","count":2116},)"
      R"({"number":47,"keyword":"DENIED ACCESS","count":2209},)"
      R"({"number":48,"keyword":"INCORRECT PASSWORD","count":2304},)"
      R"({"number":49,"keyword":"CHANGED PASSWORD","count":2401},)"
      R"({"number":50,"keyword":"NO ACTIVITY","count":2500},)"
      R"({"number":51,"keyword":"ENTERED SF-QUICK","count":2601},)"
      R"({"number":52,"keyword":"LAKOTA STARTED","count":2704},)"
      R"({"number":53,"keyword":" PUBLIC","count":2809},)"
      R"({"number":54,"keyword":"NET-MAIL","count":2916},)"
      R"({"number":55,"keyword":"DELETED","count":3025},)"
      R"({"number":56,"keyword":"ENTERED NODE CHAT","count":3136},)"
      R"({"number":57,"keyword":"EXPORT","count":3249},)"
      R"({"number":58,"keyword":"IMPORT","count":3364},)"
      R"({"number":59,"keyword":"NON-PUBLIC","count":3481},)"
      R"({"number":60,"keyword":"EXECUTED DOOR A","count":3600},)"
      R"({"number":61,"keyword":"EXECUTED DOOR B","count":3721},)"
      R"({"number":62,"keyword":"EXECUTED DOOR C","count":3844},)"
      R"({"number":63,"keyword":"EXECUTED DOOR D","count":3969},)"
      R"({"number":64,"keyword":"EXECUTED DOOR E","count":4096},)"
      R"({"number":65,"keyword":"EXECUTED DOOR F","count":4225},)"
      R"({"number":66,"keyword":"EXECUTED DOOR H","count":4356},)"
      R"({"number":67,"keyword":"EXECUTED DOOR I","count":4489},)"
      R"({"number":68,"keyword":"EXECUTED DOOR J","count":4624},)"
      R"({"number":69,"keyword":"EXECUTED DOOR K","count":4761},)"
      R"({"number":70,"keyword":"EXECUTED DOOR L","count":4900},)"
      R"({"number":71,"keyword":"EXECUTED DOOR M","count":5041},)"
      R"({"number":72,"keyword":"EXECUTED DOOR N","count":5184},)"
      R"({"number":73,"keyword":"EXECUTED DOOR O","count":5329},)"
      R"({"number":74,"keyword":"EXECUTED DOOR P","count":5476},)"
      R"({"number":75,"keyword":"EXECUTED DOOR R","count":5625},)"
      R"({"number":76,"keyword":"EXECUTED DOOR S","count":5776},)"
      R"({"number":77,"keyword":"EXECUTED DOOR T","count":5929},)"
      R"({"number":78,"keyword":"EXECUTED DOOR U","count":6084},)"
      R"({"number":79,"keyword":"EXECUTED DOOR V","count":6241},)"
      R"({"number":80,"keyword":"EXECUTED DOOR W","count":6400},)"
      R"({"number":81,"keyword":"EXECUTED DOOR X","count":6561},)"
      R"({"number":82,"keyword":"EXECUTED DOOR Y","count":6724},)"
      R"({"number":83,"keyword":"EXECUTED DOOR Z","count":6889},)"
      R"({"number":84,"keyword":"IMPROPER","count":7056})"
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
  std::string bytes;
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
  static constexpr char32_t kCharacters[] = {0x80,   0xE9,   0x7FF,  0x800,   0x2028,  0xD7FF,
                                             0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
  HostileText text;
  std::size_t pieces = random() % 40;
  for (std::size_t i = 0; i < pieces; ++i) {
    std::string bytes;
    std::string utf8;
    switch (random() % 5) {
      case 0: {
        static constexpr std::string_view kAscii = "/\\\"' .:*?$`~TEXTlogs";
        bytes = utf8 = std::string(1, kAscii[random() % kAscii.size()]);
        break;
      }
      case 1:  // a control byte, the NUL included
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
        for (std::size_t b = 0; b < bad.size(); ++b) utf8 += "\uFFFD";
        utf8 += "x";
        text.replaced = true;
      }
    }
    if (text.bytes.size() + bytes.size() > maxBytes) break;
    text.bytes += bytes;
    text.utf8 += utf8;
  }
  return text;
}

std::string Cp437Utf8(std::string_view bytes) {
  std::string out;
  for (char byte : bytes) PutUtf8(out, Cp437CodePoint(static_cast<unsigned char>(byte)));
  return out;
}

TEST(JsonReport, EveryReportOfHostileFactsParsesBackToThoseFacts) {
  std::mt19937 random(20261224);
  auto facts = std::make_unique<JsonReportFacts>();
  for (int round = 0; round < 400; ++round) {
    *facts = JsonReportFacts();
    bool replaced = false;
    HostileText log = HostilePath(random, HostPath::kCapacity);
    facts->logPath.Assign(log.bytes);
    replaced |= log.replaced;
    HostileText board = HostilePath(random, ByteString::kCapacity);  // never counts as a path
    facts->boardName.Assign(board.bytes);
    facts->date = {static_cast<int>(1980 + random() % 100), static_cast<int>(1 + random() % 12),
                   static_cast<int>(1 + random() % 31)};
    facts->dateStamp.Assign("12-31-99");
    std::uniform_int_distribution<std::int64_t> anyFigure(INT64_MIN, INT64_MAX);
    std::uniform_int_distribution<std::int64_t> lineCount(0, INT64_MAX / kKeywordCount);
    facts->statistics.linesScanned = lineCount(random);
    for (int k = 1; k <= kKeywordCount; ++k) facts->statistics.counters[k] = anyFigure(random);
    facts->statistics.cdRomTotal = anyFigure(random);
    facts->statistics.doorTotal = anyFigure(random);
    facts->statistics.mostUsedDoor =
        random() % 3 == 0 ? 0
                          : DoorLetter(kDoors.first + static_cast<int>(random() % kDoors.Count()));
    HostileText directories[kBulletinKindCount][2];
    std::string names[kBulletinKindCount][2];
    for (std::size_t kind = 0; kind < kBulletinKindCount; ++kind) {
      ReportedBulletin& bulletin = facts->bulletins.entries[kind];
      bulletin.none = random() % 4 == 0;
      ReportedFile* files[2] = {&bulletin.plain, &bulletin.colour};
      for (int form = 0; form < 2; ++form) {
        directories[kind][form] = HostilePath(random, HostPath::kCapacity);
        files[form]->directory.Assign(directories[kind][form].bytes);
        std::size_t nameLength = random() % (ByteString::kCapacity + 1);
        for (std::size_t i = 0; i < nameLength; ++i) {
          names[kind][form] += static_cast<char>(random() % 256);
        }
        files[form]->name.Assign(names[kind][form]);
        if (!bulletin.none) replaced |= directories[kind][form].replaced;
      }
    }

    std::string_view line = WriteJsonReport(*facts);
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\n');
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line";
    std::string error;
    std::optional<JsonValue> report = test::ParseJson(line.substr(0, line.size() - 1), &error);
    ASSERT_TRUE(report.has_value()) << error << " in round " << round;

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
    EXPECT_EQ(report->Find("board")->string, board.utf8);
    EXPECT_EQ(report->Find("log")->string, log.utf8);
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
        EXPECT_EQ(files.members[form].second.string,
                  directories[kind][form].utf8 + Cp437Utf8(names[kind][form]));
      }
    }
    EXPECT_EQ(report->Find("path_bytes_replaced")->boolean, replaced) << "round " << round;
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
  facts->statistics.linesScanned = INT64_MIN / kKeywordCount;
  for (int k = 1; k <= kKeywordCount; ++k) facts->statistics.counters[k] = INT64_MIN;
  // All time's messages add these two, which a run never has below 0.
  facts->statistics.CountOf(Event::Public) = INT64_MAX / 2;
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
  for (std::size_t i = 0; i < kReportedHistoryDays + 1; ++i) {
    HistoryRecord& record = history->records[i];
    record.date = {2027, 1, static_cast<int>(i) + 1};
    record.figures.lines = INT64_MAX - static_cast<std::int64_t>(i);
    for (int k = 1; k <= kKeywordCount; ++k) record.figures.counts[k] = record.figures.lines;
    record.figures.cdRomTotal = record.figures.doorTotal = record.figures.lines;
  }
  history->count = kReportedHistoryDays + 1;
  facts->history = history.get();
  facts->date = history->records[kReportedHistoryDays].date;
  std::string_view line = WriteJsonReport(*facts);
  ASSERT_FALSE(line.empty());
  EXPECT_LE(line.size(), JsonReportBound() + 1);
  EXPECT_GT(line.size(), JsonReportBound() - 512) << "the bound is near the longest report";
  EXPECT_TRUE(test::ParseJson(line).has_value());
}

}  // namespace
}  // namespace vantor
