// The bulletin files as callers get them: sizes and rows with every count
// at zero, the screens of the worked examples, the colour form against the
// plain form, and how counts of every size are shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/cp437_literal.h"
#include "bulletin/bulletins.h"
#include "bulletin/frame_rows.h"
#include "bulletin_world.h"
#include "log/statistics.h"
#include "settings/bbs_name.h"

namespace vantor::test {
namespace {

// The ANSI escape that ends all colouring. The colour form has it in front of its trailer byte;
// the plain form carries no escapes.
const std::string RESET = "\x1B[0m";
const std::string LEAD_IN_ROW = "\x0C\x02\x03";
const std::string TRAILER_BYTE = "\x10";

// The two files of a kind and their sizes while no count is wider than four columns. The rows
// include lead-in and trailer: MODEM has 21 framed rows of 79 bytes and CR LF, 1701 bytes, and the
// lead-in and trailer add 5 and 3 to make 1709.
struct KindFiles {
  const char* plain;
  const char* colour;
  std::size_t plainBytes;
  std::size_t colourBytes;
  std::size_t rows;
};

// In kind order, because the tests below take kind k from entry k - 1.
const KindFiles kKinds[] = {
    {"MODEM.BBS", "MODEM.CLR", 1709, 2518, 23},
    {"GENERAL.BBS", "GENERAL.CLR", 1709, 2392, 23},
    {"MESSAGE.BBS", "MESSAGE.CLR", 1223, 1629, 17},
    {"DOOR.BBS", "DOOR.CLR", 1547, 2373, 21},
};

// The credit row as this program writes it, for the examples that leave it
// blank.
std::string CreditRowPlain() {
  // Each border literal is two bytes in CP437, so a credit text of 75 bytes gives the 79 of a
  // framed row.
  return std::string("│ "_cp437) + std::string(kCreditText) + std::string(" │"_cp437);
}

using BulletinFormat = BulletinWorld;

// Fixes the outer shape of all eight files before the later tests look at single rows: total size,
// row count, the unframed first and last rows, and the closing CR LF.
TEST_F(BulletinFormat, ZeroCountsGiveTheFileSizesAndRows) {
  WriteAllBulletins();
  for (const KindFiles& kind : kKinds) {
    SCOPED_TRACE(kind.plain);
    std::string plain = Read(kind.plain);
    std::string colour = Read(kind.colour);
    EXPECT_EQ(plain.size(), kind.plainBytes);
    EXPECT_EQ(colour.size(), kind.colourBytes);
    std::vector<std::string> plainRows = RowsOf(plain);
    std::vector<std::string> colourRows = RowsOf(colour);
    ASSERT_EQ(plainRows.size(), kind.rows);
    ASSERT_EQ(colourRows.size(), kind.rows);
    EXPECT_EQ(plainRows.front(), LEAD_IN_ROW);
    EXPECT_EQ(colourRows.front(), LEAD_IN_ROW);
    EXPECT_EQ(plainRows.back(), TRAILER_BYTE);
    EXPECT_EQ(colourRows.back(), RESET + TRAILER_BYTE);
    EXPECT_EQ(plain.substr(plain.size() - 2), "\r\n");
    EXPECT_EQ(colour.substr(colour.size() - 2), "\r\n");
    // Rows 2 to the last but one: the lead-in and the trailer stand outside the frame and are
    // shorter. Escapes take no column, so they are stripped before the colour row is measured.
    for (std::size_t row = 2; row < kind.rows; ++row) {
      EXPECT_EQ(plainRows[row - 1].size(), 79u) << "plain row " << row;
      EXPECT_EQ(WithoutEscapes(colourRows[row - 1]).size(), 79u) << "colour row " << row;
    }
  }
}

// What --check counts for the room the bulletins need, without writing:
// the bytes written, with counts of every width.
TEST_F(BulletinFormat, SizesCountedWithoutWritingAreTheWrittenFilesSizes) {
  for (std::int64_t count : {std::int64_t{0}, std::int64_t{-32768}, std::int64_t{4294967296}}) {
    SCOPED_TRACE(count);
    for (std::int64_t& counter : RunStatistics.counters) counter = count;
    RunStatistics.doorTotal = count;
    WriteAllBulletins();
    for (const BulletinKindRow& row : kBulletinKinds) {
      if (row.runs != KindRuns::kEvery) continue;  // the trends bulletin: trends_bulletin_test.cpp
      const KindFiles& kind = kKinds[KindIndex(row.kind)];
      EXPECT_EQ(BulletinSize(row.kind, BulletinForm::Plain),
                static_cast<std::int64_t>(Read(kind.plain).size()))
          << kind.plain;
      EXPECT_EQ(BulletinSize(row.kind, BulletinForm::Colour),
                static_cast<std::int64_t>(Read(kind.colour).size()))
          << kind.colour;
    }
  }
}

// The screens printed for the modem connection and general information
// bulletins, without their lead-in and trailer rows.
const std::string kModemExample{
    R"(╒═════════════════════════════════════════════════════════════════════════════╕
│ VANTOR v2.8         -■ MODEM CONNECTION INFORMATION ■-                      │
╞═════════════════════════════════════════════════════════════════════════════╡
│ ┌─────────────────────────────────────────────────────────────────────────┐ │
│ │ BBS STATISTICS FOR:                                            01-05-96 │ │
│ └─────────────────────────────────────────────────────────────────────────┘ │
│ ┌─────────────────────────────────────────────────────────────────────────┐ │
│ │ Total Calls:  153   ANSI Logons:  120   RIP Logons:    3    Local:    4 │ │
│ ├─────────────────────────────────────────────────────────────────────────┤ │
│ │ Node1:   40         Node2:   35        Node3:   30          Node4:   25 │ │
│ │ Node5:   10         Node6:    8        Node7:    5          Node8:    0 │ │
│ └─────────────────────────────────────────────────────────────────────────┘ │
│ ┌─────────────────────────────────────────────────────────────────────────┐ │
│ │  2400:    5     9600:   10   12000:    4     14400:   60    16800:    2 │ │
│ │ 19200:    3    21600:    7   24000:    9     26400:   12    28800:   41 │ │
│ ├─────────────────────────────────────────────────────────────────────────┤ │
│ │ Error Correction:  140     New Callers:   12     Dropped Carriers:    6 │ │
│ └─────────────────────────────────────────────────────────────────────────┘ │
╞═════════════════════════════════════════════════════════════════════════════╡
│                                                                             │
╘═════════════════════════════════════════════════════════════════════════════╛)"_cp437};
const std::string kGeneralExample{
    R"(╒═════════════════════════════════════════════════════════════════════════════╕
│ VANTOR v2.8              -■ GENERAL INFORMATION ■-                          │
╞═════════════════════════════════════════════════════════════════════════════╡
│ ┌─────────────────────────────────────────────────────────────────────────┐ │
│ │ BBS STATISTICS FOR:                                            01-05-96 │ │
│ └─────────────────────────────────────────────────────────────────────────┘ │
│ ┌─────────────────────────────────────────────────────────────────────────┐ │
│ │    Total Uploads:   57   Total Downloads:  412   Failed Downloads:    9 │ │
│ ├─────────────────────────────────────────────────────────────────────────┤ │
│ │ Uploads To Sysop:    3   CD-Rom Requests:   44   SF-Rom Door Used:   15 │ │
│ │ ATM TimeBank Use:   22   SF TimeBank Use:   31   Comment To SysOp:    6 │ │
│ └─────────────────────────────────────────────────────────────────────────┘ │
│ ┌─────────────────────────────────────────────────────────────────────────┐ │
│ │   Requested Chat:   11   Newsletter Read:   48     Questionnaires:    2 │ │
│ │   Bulletins Read:   95    Door Bulletins:   14      Denied Access:    4 │ │
│ ├─────────────────────────────────────────────────────────────────────────┤ │
│ │  Wrong Passwords:   17   Change Password:    5    Sleep Time-Outs:    8 │ │
│ └─────────────────────────────────────────────────────────────────────────┘ │
╞═════════════════════════════════════════════════════════════════════════════╡
│                                                                             │
╘═════════════════════════════════════════════════════════════════════════════╛)"_cp437};

// The lines of a text written in the source, one a row.
std::vector<std::string> TextRows(const std::string& text) {
  // Splits at bare line feeds, unlike the bulletin files with their CR LF. The text after the last
  // line feed is a row too, so the examples need no closing newline, and an empty text gives one
  // empty row.
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(text.substr(start, end - start));
  }
  rows.push_back(text.substr(start));
  return rows;
}

// Counted from 1 within the example, which has no lead-in; in the finished file the credit is row
// 21.
constexpr std::size_t kExampleCreditRow = 20;

// The example as a whole file: lead-in, its rows with this program's credit
// text, trailer.
std::string ExampleFile(const std::string& example) {
  // The example leaves its credit row blank, so that row is exchanged before the comparison. An
  // example must therefore have at least 20 rows, with the credit in the twentieth.
  std::vector<std::string> rows = TextRows(example);
  rows[kExampleCreditRow - 1] = CreditRowPlain();
  std::string file = LEAD_IN_ROW + "\r\n";
  for (const std::string& row : rows) file += row + "\r\n";
  return file + TRAILER_BYTE + "\r\n";
}

// Sets just the counters named and leaves the others as they are, so a test relies on the fixture
// for its zeros.
void SetCounters(std::initializer_list<std::pair<Event, std::int64_t>> counts) {
  for (const auto& [event, count] : counts) RunStatistics.CountOf(event) = count;
}

TEST_F(BulletinFormat, ModemExampleShowsItsScreen) {
  SetCounters({{Event::Caller, 153},
               {Event::Ansi, 120},
               {Event::Rip, 3},
               {Event::LocalLogOn, 4},
               {Event::Node1, 40},
               {Event::Node2, 35},
               {Event::Node3, 30},
               {Event::Node4, 25},
               {Event::Node5, 10},
               {Event::Node6, 8},
               {Event::Node7, 5},
               {Event::Node8, 0},
               {Event::Bps2400, 5},
               {Event::Bps9600, 10},
               {Event::Bps12000, 4},
               {Event::Bps14400, 60},
               {Event::Bps16800, 2},
               {Event::Bps19200, 3},
               {Event::Bps21600, 7},
               {Event::Bps24000, 9},
               {Event::Bps26400, 12},
               {Event::Bps28800, 41},
               {Event::ErrorCorrection, 140},
               {Event::NewUser, 12},
               {Event::Dropped, 6}});
  WriteAndPutInPlace(WriteModemBulletin);
  EXPECT_EQ(Read("MODEM.BBS"), ExampleFile(kModemExample));
}

TEST_F(BulletinFormat, GeneralExampleShowsItsScreen) {
  SetCounters({{Event::Uploaded, 57},
               {Event::Downloaded, 412},
               {Event::DlFailure, 9},
               {Event::ForSysopOnly, 3},
               {Event::EnteredSfRom, 15},
               {Event::SfAtm, 22},
               {Event::SfTbank, 31},
               {Event::Comment, 6},
               {Event::RequestedChat, 11},
               {Event::Newsletter, 48},
               {Event::SfOrder, 2},
               {Event::BulletinNo, 95},
               {Event::DoorBul, 14},
               {Event::DeniedAccess, 4},
               {Event::IncorrectPassword, 17},
               {Event::ChangedPassword, 5},
               {Event::NoActivity, 8}});
  RunStatistics.cdRomTotal = 44;
  WriteAndPutInPlace(WriteGeneralBulletin);
  EXPECT_EQ(Read("GENERAL.BBS"), ExampleFile(kGeneralExample));
}

// The body rows of the message and door bulletins, each counter showing its
// own number, so every field shows where it stands.
const std::string kMessageBody{
    R"(│ ┌─────────────────────────────────────────────────────────────────────────┐ │
│ │    SF-Quick Mail:   51   Full Lakota Use:   52    Public Messages:   53 │ │
│ ├─────────────────────────────────────────────────────────────────────────┤ │
│ │ Net-Mail Entered:   54   Delete Messages:   55    Node Chats Used:   56 │ │
│ │ Lakota Exp Used :   57   Lakota Imp Used:   58    Non-Public Msgs:   59 │ │
│ └─────────────────────────────────────────────────────────────────────────┘ │)"_cp437};
// There is no door G or Q, so the 24 doors take the numbers 60 to 83 and the improper returns
// follow with 84.
const std::string kDoorBody{
    R"(│ ┌─────────────────────────────────────────────────────────────────────────┐ │
│ │ Total Door Usage: 1234     Most Used Door: K     Improper Returns:   84 │ │
│ ├─────────────────────────────────────────────────────────────────────────┤ │
│ │ Door A:   60       Door B:   61        Door C:   62        Door D:   63 │ │
│ │ Door E:   64       Door F:   65        Door H:   66        Door I:   67 │ │
│ │ Door J:   68       Door K:   69        Door L:   70        Door M:   71 │ │
│ │ Door N:   72       Door O:   73        Door P:   74        Door R:   75 │ │
│ │ Door S:   76       Door T:   77        Door U:   78        Door V:   79 │ │
│ │ Door W:   80       Door X:   81        Door Y:   82        Door Z:   83 │ │
│ └─────────────────────────────────────────────────────────────────────────┘ │)"_cp437};

// Skips the seven header rows, the lead-in being the first of them. The file must hold at least 7
// + rows rows, as the range is not checked.
std::vector<std::string> BodyRows(const std::string& file, std::size_t rows) {
  std::vector<std::string> all = RowsOf(file);
  return {all.begin() + 7, all.begin() + 7 + static_cast<std::ptrdiff_t>(rows)};
}

TEST_F(BulletinFormat, MessageAndDoorBodiesShowEachCountInItsPlace) {
  for (int k = NumberOf(Event::EnteredSfQuick); k <= NumberOf(Event::Improper); ++k) {
    RunStatistics.counters[k] = k;
  }
  RunStatistics.doorTotal = 1234;
  RunStatistics.mostUsedDoor = 'K';
  WriteAndPutInPlace(WriteMessageBulletin);
  WriteAndPutInPlace(WriteDoorBulletin);
  EXPECT_EQ(BodyRows(Read("MESSAGE.BBS"), 6), TextRows(kMessageBody));
  EXPECT_EQ(BodyRows(Read("DOOR.BBS"), 10), TextRows(kDoorBody));
}

// Distinct counts of various widths, so a field in the wrong place shows.
void SetVariedCounts() {
  // 397 and 1000 have no common factor, so no two of the 84 counters get the same value; 1 gives
  // 397 and 3 gives 191. The remainder keeps each within three digits, so no field has to widen.
  for (int k = 1; k <= kKeywordCount; ++k) RunStatistics.counters[k] = (k * 397) % 1000;
  RunStatistics.cdRomTotal = 777;
  RunStatistics.doorTotal = 5151;
  RunStatistics.mostUsedDoor = 'K';
}

// Ties the two forms together: with the escapes taken out, a colour row must equal its plain row
// byte for byte. The varied counts make a swapped field show, which zeros would hide.
TEST_F(BulletinFormat, ColourFormWithoutEscapesIsThePlainForm) {
  SetVariedCounts();
  WriteAllBulletins();
  const std::size_t kTitleRow = 3;
  for (int kind = 1; kind <= 4; ++kind) {
    const KindFiles& files = kKinds[kind - 1];
    std::vector<std::string> plain = RowsOf(Read(files.plain));
    std::vector<std::string> colour = RowsOf(Read(files.colour));
    ASSERT_EQ(plain.size(), colour.size()) << files.plain;
    for (std::size_t row = 1; row <= plain.size(); ++row) {
      // The titles of GENERAL and DOOR are spaced differently in the two forms, so their third row
      // is left to the next test.
      bool titleSetOtherwise = row == kTitleRow && (kind == 2 || kind == 4);
      if (titleSetOtherwise) continue;
      EXPECT_EQ(WithoutEscapes(colour[row - 1]), plain[row - 1]) << files.colour << " row " << row;
    }
  }
}

// The colour title of GENERAL starts one column earlier and has two blanks between its words; that
// of DOOR starts one column later. Both rows still come to the same width as their plain forms.
TEST_F(BulletinFormat, TitlesOfKindsTwoAndFourAreSetOtherwiseInColour) {
  WriteAllBulletins();
  struct Title {
    const char* file;
    std::string_view shown;
  };
  const Title kTitles[] = {
      {"GENERAL.BBS",
       "│ VANTOR v2.8              -■ GENERAL INFORMATION ■-                          │"_cp437},
      {"GENERAL.CLR",
       "│ VANTOR v2.8             -■ GENERAL  INFORMATION ■-                          │"_cp437},
      {"DOOR.BBS",
       "│ VANTOR v2.8             -■ DOOR USAGE INFORMATION ■-                        │"_cp437},
      {"DOOR.CLR",
       "│ VANTOR v2.8              -■ DOOR USAGE INFORMATION ■-                       │"_cp437},
  };
  for (const Title& title : kTitles) {
    // Index 2 is the third row, the title, after the lead-in and the top border. Stripping escapes
    // does nothing to the plain files, so one check serves both forms.
    EXPECT_EQ(WithoutEscapes(RowsOf(Read(title.file))[2]), title.shown) << title.file;
  }
}

// Every count a bulletin can show, by a number of its own: the counters by
// their numbers, the CD-ROM total 85 and the door total 86.
constexpr int kCdRomTotalNumber = 85;
constexpr int kDoorTotalNumber = 86;

std::int64_t& CountNumbered(int number) {
  if (number == kCdRomTotalNumber) return RunStatistics.cdRomTotal;
  if (number == kDoorTotalNumber) return RunStatistics.doorTotal;
  return RunStatistics.counters[number];
}

// Each count at its own number, at most two digits, so every field shows
// which count it holds.
void SetCountsToTheirNumbers() {
  for (int number = 1; number <= kDoorTotalNumber; ++number) CountNumbered(number) = number;
  RunStatistics.mostUsedDoor = 'K';
}

// `digits` long, ending in the count's number.
std::int64_t WideCount(int number, int digits) {
  std::int64_t count = 1;
  for (int d = 1; d < digits; ++d) count *= 10;
  return count + number;
}

// A field of a plain counter row as written with every count narrow: the
// run of blanks in front of its label, the label with the one blank after
// it, and the field's columns.
struct RowField {
  std::size_t runColumn = 0;
  std::size_t runBlanks = 0;
  std::string label;
  std::size_t column = 0;
  std::string narrow;
  int number = 0;  // the count it shows; 0 for the door letter
};

const std::string kInnerLeft = "\xB3 \xB3";
const std::string kInnerRight = " \xB3 \xB3";
const std::string kDoorLetterLabel = "Most Used Door:";

// The fields of row `r` of a plain file's rows. The counters stand in the
// body's rows with a colon, between the header's seven rows and the
// footer's four: after the left bars, each is blanks, a label up to its
// colon, one blank, and four columns (one for the door letter); the right
// bars follow the last.
std::vector<RowField> FieldsOf(const std::vector<std::string>& rows, std::size_t r) {
  std::vector<RowField> fields;
  const std::string& row = rows[r];
  if (r < 7 || r + 4 >= rows.size() || row.find(':') == std::string::npos) return fields;
  EXPECT_EQ(row.substr(0, kInnerLeft.size()), kInnerLeft) << row;
  std::size_t at = kInnerLeft.size();
  const std::size_t end = row.size() - kInnerRight.size();
  EXPECT_EQ(row.substr(end), kInnerRight) << row;
  while (at < end) {
    RowField field;
    field.runColumn = at;
    while (row[at] == ' ') ++at;
    field.runBlanks = at - field.runColumn;
    std::size_t colon = row.find(':', at);
    field.label = row.substr(at, colon + 1 - at);
    EXPECT_EQ(row[colon + 1], ' ') << row;
    field.column = colon + 2;
    field.narrow = row.substr(field.column, field.label == kDoorLetterLabel ? 1 : 4);
    if (field.label != kDoorLetterLabel) field.number = std::stoi(field.narrow);
    at = field.column + field.narrow.size();
    fields.push_back(field);
  }
  EXPECT_EQ(at, end) << row;
  return fields;
}

// How many blanks each field's run gives, the fields showing `texts`. A run
// lies between two items (the labels and the fields), or between the left
// bars and the first label; field i stands between the runs i and i + 1.
// Each field wider than its columns takes, in turn from the left, from the
// runs nearest first by the items between: run i + 1 (none), run i (its
// label), run i + 2 (two), run i - 1 (three), and so on, the left one of
// two as near; each run keeps one blank.
std::vector<std::size_t> BlanksTaken(const std::vector<RowField>& fields,
                                     const std::vector<std::string>& texts) {
  const std::size_t runs = fields.size();
  std::vector<std::size_t> left(runs);
  for (std::size_t j = 0; j < runs; ++j) left[j] = fields[j].runBlanks;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::size_t columns = fields[i].narrow.size();
    std::size_t excess = texts[i].size() > columns ? texts[i].size() - columns : 0;
    std::vector<std::pair<std::size_t, std::size_t>> order;  // (nearness * 2 + right, run)
    for (std::size_t j = 0; j < runs; ++j) {
      std::size_t between = j > i ? 2 * (j - i - 1) : 2 * (i - j) + 1;
      order.emplace_back(between * 2 + (j > i ? 1 : 0), j);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [key, j] : order) {
      std::size_t room = left[j] > 1 ? left[j] - 1 : 0;
      std::size_t take = std::min(room, excess);
      left[j] -= take;
      excess -= take;
    }
  }
  std::vector<std::size_t> taken(runs);
  for (std::size_t j = 0; j < runs; ++j) taken[j] = fields[j].runBlanks - left[j];
  return taken;
}

// The byte offsets in `row` of the characters it shows, escapes left out.
std::vector<std::size_t> ShownOffsets(const std::string& row) {
  // Entry n is the byte offset of shown column n, which lets a position found in the stripped text
  // be used in the row with its escapes.
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\x1B') {
      // Moves to the closing m, and the loop's own step goes past it. Each escape in the row must
      // therefore end in m, as the colour escapes do.
      i = row.find('m', i);
      continue;
    }
    offsets.push_back(i);
  }
  return offsets;
}

// A row written narrow, as it shows the counts of `wide` (a count's number
// to its text): each field's text put in, the first blanks of each run
// taken out. The columns of the plain row are the shown columns of the
// colour row, so one function serves both.
std::string FittedRow(const std::string& row, const std::vector<RowField>& fields,
                      const std::map<int, std::string>& wide) {
  std::vector<std::string> texts;
  for (const RowField& field : fields) {
    auto text = wide.find(field.number);
    texts.push_back(text == wide.end() ? field.narrow : text->second);
  }
  std::vector<std::size_t> taken = BlanksTaken(fields, texts);
  std::vector<std::size_t> offsets = ShownOffsets(row);
  std::string fitted = row;
  for (std::size_t i = fields.size(); i-- > 0;) {
    const RowField& field = fields[i];
    std::size_t at = offsets[field.column];
    EXPECT_EQ(offsets[field.column + field.narrow.size() - 1], at + field.narrow.size() - 1);
    fitted.replace(at, field.narrow.size(), texts[i]);
    for (std::size_t t = taken[i]; t-- > 0;) fitted.erase(offsets[field.runColumn + t], 1);
  }
  return fitted;
}

// A file written narrow as it shows the counts of `wide`.
std::string FittedFile(const std::string& plain, const std::string& file,
                       const std::map<int, std::string>& wide) {
  std::vector<std::string> plainRows = RowsOf(plain);
  std::vector<std::string> rows = RowsOf(file);
  std::string fitted;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<RowField> fields = FieldsOf(plainRows, r);
    fitted += (fields.empty() ? rows[r] : FittedRow(rows[r], fields, wide)) + "\r\n";
  }
  return fitted;
}

// Row by row, so that a failure shows the rows that differ.
void ExpectSameRows(const std::string& name, const std::string& actual,
                    const std::string& expected) {
  std::vector<std::string> actualRows = RowsOf(actual);
  std::vector<std::string> expectedRows = RowsOf(expected);
  ASSERT_EQ(actualRows.size(), expectedRows.size()) << name;
  for (std::size_t r = 0; r < actualRows.size(); ++r) {
    EXPECT_EQ(actualRows[r], expectedRows[r]) << name << " row " << r + 1;
  }
  EXPECT_EQ(actual.size(), expected.size()) << name;
}

// Each count alone at 5 to 10 digits, in the files of the one bulletin that
// shows it; then every count together at each width, in all the files and
// in the combined file of append mode.
TEST_F(BulletinFormat, WideCountsTakeTheRoomOfTheirRowsRuns) {
  SetCountsToTheirNumbers();
  WriteAllBulletins();
  struct Narrow {
    std::string plain;
    std::string colour;
  };
  std::vector<Narrow> narrow;
  std::map<int, std::size_t> kindShowing;  // a count's number to its kind's index
  for (std::size_t k = 0; k < std::size(kKinds); ++k) {
    narrow.push_back({Read(kKinds[k].plain), Read(kKinds[k].colour)});
    std::vector<std::string> plainRows = RowsOf(narrow.back().plain);
    std::vector<std::string> colourRows = RowsOf(narrow.back().colour);
    for (std::size_t r = 0; r < plainRows.size(); ++r) {
      std::vector<RowField> fields = FieldsOf(plainRows, r);
      if (fields.empty()) continue;
      EXPECT_EQ(WithoutEscapes(colourRows[r]), plainRows[r]);
      for (const RowField& field : fields) {
        if (field.number == 0) continue;
        EXPECT_TRUE(kindShowing.emplace(field.number, k).second) << field.number;
      }
    }
  }
  // Every count but the eight CD-ROM requests, which show only in their total.
  ASSERT_EQ(kindShowing.size(), 86u - 8u);
  EXPECT_EQ(kindShowing.count(NumberOf(Event::RequestedD)), 0u);
  void (*const kWriters[])() = {WriteModemBulletin, WriteGeneralBulletin, WriteMessageBulletin,
                                WriteDoorBulletin};

  for (int digits = 5; digits <= 10; ++digits) {
    SCOPED_TRACE(testing::Message() << digits << " digits");
    for (const auto& [number, k] : kindShowing) {
      SCOPED_TRACE(testing::Message() << "count " << number << " alone");
      SetCountsToTheirNumbers();
      CountNumbered(number) = WideCount(number, digits);
      const std::map<int, std::string> wide = {{number, std::to_string(CountNumbered(number))}};
      WriteAndPutInPlace(kWriters[k]);
      ExpectSameRows(kKinds[k].plain, Read(kKinds[k].plain),
                     FittedFile(narrow[k].plain, narrow[k].plain, wide));
      ExpectSameRows(kKinds[k].colour, Read(kKinds[k].colour),
                     FittedFile(narrow[k].plain, narrow[k].colour, wide));
    }

    SCOPED_TRACE("every count together");
    SetCountsToTheirNumbers();
    std::map<int, std::string> wide;
    for (const auto& [number, k] : kindShowing) {
      CountNumbered(number) = WideCount(number, digits);
      wide[number] = std::to_string(CountNumbered(number));
    }
    RunSettings = RunSettingsRecord{};
    NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
    WriteAllBulletins();
    std::string combinedPlain;
    std::string combinedColour;
    for (std::size_t k = 0; k < narrow.size(); ++k) {
      std::string plain = FittedFile(narrow[k].plain, narrow[k].plain, wide);
      std::string colour = FittedFile(narrow[k].plain, narrow[k].colour, wide);
      ExpectSameRows(kKinds[k].plain, Read(kKinds[k].plain), plain);
      ExpectSameRows(kKinds[k].colour, Read(kKinds[k].colour), colour);
      combinedPlain += plain;
      combinedColour += colour;
    }
    UseAppendMode("Bullet1");
    WriteAllBulletins();
    ExpectSameRows("Bullet1.BBS", Read("Bullet1.BBS"), combinedPlain);
    ExpectSameRows("Bullet1.CLR", Read("Bullet1.CLR"), combinedColour);
    RunSettings = RunSettingsRecord{};
    NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
  }
}

// Rows worked out by hand: the frame holds while the row has a blank to
// spare beyond one in each run, taken nearest first.
TEST_F(BulletinFormat, WideCountsKeepTheFrameWhileTheirRowHasRoom) {
  auto count = [](Event event) { return &RunStatistics.CountOf(event); };
  struct Shown {
    const char* file;
    std::size_t row;
    std::vector<std::pair<std::int64_t*, std::int64_t>> counts;
    std::string_view shown;
    char mostUsedDoor = 'K';
  };
  const Shown kShown[] = {
      {"MODEM",
       9,
       {{count(Event::Caller), 10576}},
       "│ │ Total Calls: 10576  ANSI Logons:    0   RIP Logons:    0    Local:    0 │ │"_cp437},
      {"MODEM",
       9,
       {{count(Event::LocalLogOn), 1234567}},
       "│ │ Total Calls:    0   ANSI Logons:    0   RIP Logons:    0 Local: 1234567 │ │"_cp437},
      {"MODEM",
       9,
       {{count(Event::Caller), 1234567}},
       "│ │ Total Calls: 1234567 ANSI Logons:    0  RIP Logons:    0    Local:    0 │ │"_cp437},
      // Total Calls takes from the runs that ANSI Logons would have used;
      // what no run gives moves the rest right.
      {"MODEM",
       9,
       {{count(Event::Caller), 1000000012},
        {count(Event::Ansi), 1000000014},
        {count(Event::Rip), 1000000015},
        {count(Event::LocalLogOn), 1000000001}},
       "│ │ Total Calls: 1000000012 ANSI Logons: 1000000014 RIP Logons: 1000000015 Local: "
       "1000000001 │ │"_cp437},
      // After its own runs, the run between the bars and the first label.
      {"MODEM",
       15,
       {{count(Event::Bps2400), 1000000000000}},
       "│ │ 2400: 1000000000000 9600:    0 12000:    0   14400:    0    16800:    0 │ │"_cp437},
      {"MODEM",
       15,
       {{count(Event::Bps16800), 1000000000}},
       "│ │  2400:    0     9600:    0   12000:    0  14400:    0 16800: 1000000000 │ │"_cp437},
      {"GENERAL",
       9,
       {{count(Event::Uploaded), 27280},
        {count(Event::Downloaded), 119785},
        {count(Event::DlFailure), 10934}},
       "│ │    Total Uploads: 27280 Total Downloads: 119785 Failed Downloads: 10934 │ │"_cp437},
      {"DOOR",
       11,
       {{count(Event::DoorA), 1000000000000}},
       "│ │ Door A: 1000000000000 Door B:    0     Door C:    0        Door D:    0 │ │"_cp437},
      // The door letter is an item even while it shows a blank.
      {"DOOR",
       9,
       {{count(Event::Improper), 1000000000}},
       "│ │ Total Door Usage:    0   Most Used Door:   Improper Returns: 1000000000 │ │"_cp437,
       0},
  };
  for (const Shown& shown : kShown) {
    SCOPED_TRACE(shown.shown);
    RunStatistics = RunStatisticsRecord{};
    for (const auto& [counter, value] : shown.counts) *counter = value;
    RunStatistics.mostUsedDoor = shown.mostUsedDoor;
    WriteAllBulletins();
    const std::string file = shown.file;
    EXPECT_EQ(RowsOf(Read(file + ".BBS"))[shown.row - 1], shown.shown);
    EXPECT_EQ(WithoutEscapes(RowsOf(Read(file + ".CLR"))[shown.row - 1]), shown.shown);
  }
}

TEST_F(BulletinFormat, CountsPastSixteenBitsShowExactly) {
  struct Shown {
    std::int64_t count;
    std::string_view row9;
  };
  const Shown kShown[] = {
      {32768,
       "│ │ Total Calls: 32768  ANSI Logons:    0   RIP Logons:    0    Local:    0 │ │"_cp437},
      {40000,
       "│ │ Total Calls: 40000  ANSI Logons:    0   RIP Logons:    0    Local:    0 │ │"_cp437},
      {4294967296,
       "│ │ Total Calls: 4294967296 ANSI Logons:    0 RIP Logons:    0  Local:    0 │ │"_cp437},
  };
  for (const Shown& shown : kShown) {
    RunStatistics.CountOf(Event::Caller) = shown.count;
    WriteAndPutInPlace(WriteModemBulletin);
    EXPECT_EQ(RowsOf(Read("MODEM.BBS"))[8], shown.row9);
  }
}

TEST_F(BulletinFormat, MostUsedDoorShowsItsLetterOrABlank) {
  struct Door {
    char mostUsedDoor;
    std::string_view row9;
  };
  const Door kDoors[] = {
      {'K',
       "│ │ Total Door Usage:    0     Most Used Door: K     Improper Returns:    0 │ │"_cp437},
      {0, "│ │ Total Door Usage:    0     Most Used Door:       Improper Returns:    0 │ │"_cp437},
  };
  for (const Door& door : kDoors) {
    RunStatistics.mostUsedDoor = door.mostUsedDoor;
    WriteAndPutInPlace(WriteDoorBulletin);
    EXPECT_EQ(RowsOf(Read("DOOR.BBS"))[8], door.row9);
    EXPECT_EQ(WithoutEscapes(RowsOf(Read("DOOR.CLR"))[8]), door.row9);
    EXPECT_EQ(Read("DOOR.CLR").find('\0'), std::string::npos);
  }
}

// The progress lines: the modem bulletin's before its first file, the
// general bulletin's between its two.
TEST_F(BulletinFormat, ProgressLinesStandAtRowsNineAndTen) {
  // Files that cannot be created end each writer at its first file.
  NameBulletins("missing/MODEM", "missing/GENERAL", "MESSAGE", "DOOR");
  EXPECT_GT(EndOf(WriteModemBulletin).exitCode, 0);
  EXPECT_EQ(ScreenRow(9).substr(0, 39), " ■ Creating ASCII Bulletin..... (DONE!)"_cp437);
  EXPECT_EQ(Screen.At(2, 9).attribute.foreground, 7);
  Screen = ScreenModel{};  // each failure report stands where the cursor was
  EXPECT_GT(EndOf(WriteGeneralBulletin).exitCode, 0);
  EXPECT_EQ(ScreenRow(10), "");

  Screen = ScreenModel{};
  NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
  WriteAndPutInPlace(WriteGeneralBulletin);
  EXPECT_EQ(ScreenRow(10), " ■ Creating ANSI Bulletin...... (DONE!)"_cp437);
  EXPECT_EQ(Screen.At(2, 10).attribute.foreground, 14);
}

// The escapes of the colour form, by what they colour.
const std::string FRAME = "\x1B[0;1m";
const std::string HEADING = "\x1B[0;1;35m";
const std::string BOX = "\x1B[0;1;31m";
const std::string CAPTION = "\x1B[0;1;32m";
// The same bytes as FRAME, under a second name so that the expected rows say what is being
// coloured.
const std::string NAME = "\x1B[0;1m";
const std::string DATE = "\x1B[0;1;34m";
const std::string LABEL = "\x1B[0;1;33m";
const std::string VALUE = "\x1B[0;1;36m";
// Unlike the escapes around it, this one has no 0, so it adds to the attributes in force and does
// not clear them first.
const std::string BOLD_BLUE = "\x1B[1;34m";
const std::string DARK_GREY = "\x1B[0;1;30m";

// Colour rows whose escapes stand otherwise than in the rows around them,
// byte for byte with every count 0.
TEST_F(BulletinFormat, ColourRowsPlaceTheirEscapesAsTheBulletinAlwaysHas) {
  RunStatistics.mostUsedDoor = 'K';
  WriteAllBulletins();
  const std::string bar = std::string("│"_cp437);
  // With a corner or joint at each end and the outer border and blank on both sides, 73 line
  // characters make the 79 columns.
  const std::string rule(73, '\xC4');
  const std::string zero = "   0";
  struct Row {
    const char* file;
    std::size_t row;
    std::string bytes;
  };
  // The rows of MODEM.CLR have the blank after the outer border ahead of the box colour; those of
  // the other kinds have it behind. Door row 16 differs again at its right end, where the blank
  // comes before the frame colour.
  const Row kRows[] = {
      {"MODEM.CLR", 2, FRAME + std::string("╒"_cp437) + std::string(77, '\xCD') + "\xB8"},
      {"MODEM.CLR", 3,
       "\xB3 " + BOLD_BLUE + "VANTOR v2.8         " + HEADING +
           std::string("-■ MODEM CONNECTION INFORMATION ■-"_cp437) + std::string(22, ' ') + FRAME +
           bar},
      {"MODEM.CLR", 6,
       "\xB3 " + BOX + bar + CAPTION + " BBS STATISTICS FOR:  " + NAME + std::string(30, ' ') +
           DATE + std::string(12, ' ') + "01-05-96" + BOX + " " + bar + FRAME + " " + bar},
      {"MODEM.CLR", 16,
       "\xB3 " + BOX + "\xB3 " + LABEL + "19200: " + VALUE + zero + LABEL + "    21600: " + VALUE +
           zero + LABEL + "   24000: " + VALUE + zero + LABEL + "     26400: " + VALUE + zero +
           LABEL + "    28800: " + VALUE + zero + BOX + " \xB3 " + FRAME + bar},
      {"MODEM.CLR", 17, "\xB3 " + BOX + "\xC3" + rule + "\xB4 " + FRAME + bar},
      {"MODEM.CLR", 19, "\xB3 " + BOX + "\xC0" + rule + "\xD9 " + FRAME + bar},
      {"MODEM.CLR", 21, "\xB3 " + DARK_GREY + std::string(kCreditText) + FRAME + " " + bar},
      {"GENERAL.CLR", 9,
       bar + BOX + " \xB3" + LABEL + "    Total Uploads: " + VALUE + zero + LABEL +
           "   Total Downloads: " + VALUE + zero + LABEL + "   Failed Downloads: " + VALUE + zero +
           BOX + " \xB3" + FRAME + " " + bar},
      {"MESSAGE.CLR", 12,
       bar + BOX + " \xB3" + LABEL + " Lakota Exp Used : " + VALUE + zero + LABEL +
           "   Lakota Imp Used: " + VALUE + zero + LABEL + "    Non-Public Msgs: " + VALUE + zero +
           BOX + " \xB3" + FRAME + " " + bar},
      {"DOOR.CLR", 9,
       bar + BOX + " \xB3" + LABEL + " Total Door Usage: " + VALUE + zero + LABEL +
           "     Most Used Door: " + VALUE + "K" + LABEL + "     Improper Returns: " + VALUE +
           zero + BOX + " \xB3" + FRAME + " " + bar},
      {"DOOR.CLR", 10, bar + BOX + " \xC3" + rule + "\xB4" + FRAME + " " + bar},
      {"DOOR.CLR", 16,
       bar + BOX + " \xB3 " + LABEL + "Door W: " + VALUE + zero + LABEL +
           "       Door X: " + VALUE + zero + LABEL + "        Door Y: " + VALUE + zero + LABEL +
           "        Door Z: " + VALUE + zero + BOX + " \xB3 " + FRAME + bar},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(RowsOf(Read(row.file))[row.row - 1], row.bytes) << row.file << " row " << row.row;
  }
}

// The row with the date shows the board's name left-aligned in 30 columns,
// and its frame stands where every other row's does, in every bulletin.
TEST_F(BulletinFormat, StatisticsForRowShowsTheBoardsName) {
  // Exactly 30 bytes, so the field has no padding left; \x82 is one CP437 byte and takes one
  // column.
  const std::string kThirty = "The Thirty Column Board Of Ol\x82";
  // No name, a short one and one that fills the field, to cover padding of 30, of some and of no
  // blanks.
  const std::string kNames[] = {"", "Caf\x82 Ol\x82 BBS", kThirty};
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    BbsName.Assign(name);
    WriteAllBulletins();
    // The subtraction is unsigned, so a name added to this test must not be longer than 30 bytes.
    const std::string field = name + std::string(30 - name.size(), ' ');
    const std::string plain = std::string("│ │ BBS STATISTICS FOR:  "_cp437) + field +
                              std::string(12, ' ') + "01-05-96" + std::string(" │ │"_cp437);
    // The padding of the name comes before the date colour, and the twelve blanks before the date
    // come after it.
    const std::string colour = "\xB3 " + BOX + "\xB3" + CAPTION + " BBS STATISTICS FOR:  " + NAME +
                               field + DATE + std::string(12, ' ') + "01-05-96" + BOX + " \xB3" +
                               FRAME + " \xB3";
    ASSERT_EQ(plain.size(), 79u);
    for (const KindFiles& kind : kKinds) {
      EXPECT_EQ(RowsOf(Read(kind.plain))[5], plain) << kind.plain;
      EXPECT_EQ(RowsOf(Read(kind.colour))[5], colour) << kind.colour;
    }
  }
}

// The longest rows of each kind, in bytes without their CR LF.
TEST_F(BulletinFormat, ColourRowsHaveTheirByteLengths) {
  WriteAllBulletins();
  struct Length {
    const char* file;
    std::size_t row;
    std::size_t bytes;
  };
  const Length kLengths[] = {
      {"MODEM.CLR", 15, 193},   {"MODEM.CLR", 16, 193},   {"MESSAGE.CLR", 9, 157},
      {"MESSAGE.CLR", 11, 157}, {"MESSAGE.CLR", 12, 157}, {"DOOR.CLR", 9, 157},
      {"DOOR.CLR", 10, 94},     {"DOOR.CLR", 11, 175},    {"DOOR.CLR", 16, 175},
  };
  for (const Length& length : kLengths) {
    EXPECT_EQ(RowsOf(Read(length.file))[length.row - 1].size(), length.bytes)
        << length.file << " row " << length.row;
  }
}

// The host's file names ignore letter case: an earlier bulletin is replaced
// under the name it already has.
TEST_F(BulletinFormat, EarlierBulletinIsReplacedUnderItsOwnName) {
  struct Case {
    const char* earlier;
    std::set<std::string> entries;
  };
  const Case kCases[] = {
      {"MODEM.BBS", {"MODEM.BBS", "MODEM.CLR"}},
      {"modem.bbs", {"modem.bbs", "MODEM.CLR"}},
  };
  for (const Case& c : kCases) {
    EmptyTextDirectory();
    Write(c.earlier, "the earlier bulletin");
    WriteAndPutInPlace(WriteModemBulletin);
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(Read(c.earlier).size(), 1709u) << c.earlier;
  }
}

}  // namespace
}  // namespace vantor::test
