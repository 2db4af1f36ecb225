// The bulletin files as callers get them: sizes and rows with every count
// at zero, the screens of the worked examples, the colour form against the
// plain form, and how counts of every size are shown.
#include <gtest/gtest.h>

#include <cstdint>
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

// Compares the whole file, so a count in the wrong field, a shifted label or a changed border
// fails as well as a wrong number. Node8 is given as 0 to show that a zero count is printed and
// not left blank.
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
  WriteModemBulletin();
  EXPECT_EQ(Read("MODEM.BBS"), ExampleFile(kModemExample));
}

TEST_F(BulletinFormat, GeneralExampleShowsItsScreen) {
  // Some labels differ from the event names: SfOrder is shown as Questionnaires, ForSysopOnly as
  // Uploads To Sysop and EnteredSfRom as SF-Rom Door Used.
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
  // The field CD-Rom Requests shows this total and not a counter, so it cannot be set through
  // SetCounters.
  RunStatistics.cdRomTotal = 44;
  WriteGeneralBulletin();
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
  // Both ends are included: the run starts at 51 in the first message field and ends at 84 in the
  // last field of the door bulletin's top row.
  for (int k = NumberOf(Event::EnteredSfQuick); k <= NumberOf(Event::Improper); ++k) {
    RunStatistics.counters[k] = k;
  }
  // Set by hand, and not equal to the sum of the door counters, which is 1716 here. The test thus
  // shows that the writer prints the stored total and does not add up the doors itself.
  RunStatistics.doorTotal = 1234;
  RunStatistics.mostUsedDoor = 'K';
  WriteMessageBulletin();
  WriteDoorBulletin();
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

// Every count a bulletin shows: the 84 counters and the two totals.
std::vector<std::pair<std::string, std::int64_t*>> EveryShownCount() {
  // The pointers lead into RunStatistics itself, so a test can change a count through them and
  // have the writers print it. The name is there for the failure trace.
  std::vector<std::pair<std::string, std::int64_t*>> counts;
  for (int k = 1; k <= kKeywordCount; ++k) {
    counts.emplace_back(std::string(EventKeyword(k)), &RunStatistics.counters[k]);
  }
  counts.emplace_back("CD-ROM total", &RunStatistics.cdRomTotal);
  counts.emplace_back("door total", &RunStatistics.doorTotal);
  return counts;
}

// Every count at 1000, four columns with no blank in them, the one under
// test at `count`.
void SetEveryCountBut(std::int64_t* under, std::int64_t count) {
  // This loop sets the count under test as well, so its own value has to be stored after it. Since
  // 1000 differs from 1111, the marker value appears in one place in a row.
  for (auto& [name, other] : EveryShownCount()) *other = 1000;
  RunStatistics.mostUsedDoor = 'K';
  *under = count;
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

// A row that shows the four columns "1111" as it is with `digits` there
// instead: the extra columns are the first blanks right after the field,
// then the first blanks of the run in front of its label (every label's
// words stand one blank apart, and every label but a row's first has two
// or more blanks in front), one blank kept in each place; the rest widens
// the row.
std::string WidenedRow(const std::string& row, const std::string& digits) {
  // Builds the expected row independently of the code under test. For Total Calls at 1234567 three
  // columns are needed: two of the three blanks after the field are taken, there is no run of
  // blanks before this first label, and so the row grows by one column.
  std::string shown = WithoutEscapes(row);
  std::vector<std::size_t> offsets = ShownOffsets(row);
  std::size_t field = shown.find("1111");
  std::size_t extra = digits.size() - 4;
  std::vector<std::size_t> taken;  // shown columns, left to right
  std::size_t after = field + 4;
  std::size_t blanksAfter = 0;
  while (after + blanksAfter < shown.size() && shown[after + blanksAfter] == ' ') ++blanksAfter;
  // Stops one short of the run, so that one blank still parts the number from what follows. A
  // field with a single blank after it gives nothing here.
  for (std::size_t i = 0; i + 1 < blanksAfter && taken.size() < extra; ++i) {
    taken.push_back(after + i);
  }
  // The single blank between the colon and the number is left out of the search, which starts
  // before it. The nearest double blank to the left is then the gap in front of this field's
  // label.
  std::size_t doubleBlank = shown.rfind("  ", field - 2);
  if (doubleBlank != std::string::npos) {
    std::size_t first = doubleBlank;
    while (first > 0 && shown[first - 1] == ' ') --first;
    std::size_t last = doubleBlank;
    while (shown[last + 1] == ' ') ++last;
    std::size_t placed = 0;
    // Ends before the last blank of the run, to keep one. With four blanks in front of Local,
    // three can go, which is what 1234567 needs there.
    for (std::size_t column = first; column < last && taken.size() < extra; ++column, ++placed) {
      // These columns lie left of the ones already taken, so they go in at the front, in order.
      // The list stays sorted from left to right, as the erasing below needs.
      taken.insert(taken.begin() + static_cast<std::ptrdiff_t>(placed), column);
    }
  }
  std::string widened = row;
  // The digits go in before any blank is erased, while the offset of the field is still right.
  widened.replace(offsets[field], 4, digits);
  // From right to left, so that an erased byte does not move the places still to be visited.
  for (auto column = taken.rbegin(); column != taken.rend(); ++column) {
    std::size_t at = offsets[*column];
    // The longer number has pushed everything to its right along by the added digits; the blanks
    // to its left have not moved.
    if (at > offsets[field]) at += extra;
    widened.erase(at, 1);
  }
  return widened;
}

// The files a run writes with the count under test at 1111, each row that
// shows it widened for `digits`.
std::string WidenedFile(const std::string& file, const std::string& digits) {
  std::string widened;
  for (const std::string& row : RowsOf(file)) {
    // RowsOf gives rows without their line ends, so CR LF is put back to compare whole files. A
    // row without the marker is carried over unchanged.
    widened +=
        (WithoutEscapes(row).find("1111") == std::string::npos ? row : WidenedRow(row, digits)) +
        "\r\n";
  }
  return widened;
}

// For each count, one run with 1111 supplies the layout, and the expected files for wider numbers
// are worked out from it. The single files and the combined ones of append mode must both match,
// so widening is checked on both ways to the disk.
TEST_F(BulletinFormat, WideCountsTakeTheBlanksOfTheirRow) {
  // One, two and three digits more than the four columns of a field.
  const std::int64_t kWide[] = {12345, 123456, 1234567};
  for (auto& [name, count] : EveryShownCount()) {
    SCOPED_TRACE(name);
    SetEveryCountBut(count, 1111);
    NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
    WriteAllBulletins();
    std::vector<std::string> before;
    int shownIn = 0;
    for (const KindFiles& kind : kKinds) {
      for (const char* file : {kind.plain, kind.colour}) {
        before.push_back(Read(file));
        if (WithoutEscapes(before.back()).find("1111") != std::string::npos) ++shownIn;
      }
    }
    // The CD-ROM requests show only in their total.
    if (shownIn == 0) continue;
    // A count belongs to one kind of bulletin and so shows in two files, its plain and its colour
    // form.
    EXPECT_EQ(shownIn, 2);
    for (std::int64_t wide : kWide) {
      SCOPED_TRACE(wide);
      const std::string digits = std::to_string(wide);
      *count = wide;
      // The pass before ended in append mode, so the settings start afresh before the single
      // bulletins are written again.
      RunSettings = RunSettingsRecord{};
      NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
      WriteAllBulletins();
      std::string combinedPlain;
      std::string combinedColour;
      std::size_t at = 0;
      // The index runs through the saved files in the order they were stored, plain then colour
      // for each kind. The same order builds the combined texts, which are the four files of a
      // form one after another with nothing between them.
      for (const KindFiles& kind : kKinds) {
        std::string plain = WidenedFile(before[at++], digits);
        std::string colour = WidenedFile(before[at++], digits);
        EXPECT_EQ(Read(kind.plain), plain) << kind.plain;
        EXPECT_EQ(Read(kind.colour), colour) << kind.colour;
        combinedPlain += plain;
        combinedColour += colour;
      }
      UseAppendMode("Bullet1");
      WriteAllBulletins();
      EXPECT_EQ(Read("Bullet1.BBS"), combinedPlain);
      EXPECT_EQ(Read("Bullet1.CLR"), combinedColour);
    }
  }
}

// Spells out the expected rows in full, as a check that does not lean on WidenedRow. 10576 takes
// one blank after it, Local takes three before its label, and Total Calls at 1234567 uses the two
// it can get and makes the row 80 columns wide.
TEST_F(BulletinFormat, WideCountsKeepTheFrameWhereTheirRowHasRoom) {
  struct Shown {
    Event event;
    std::int64_t count;
    std::string_view row9;
  };
  const Shown kShown[] = {
      {Event::Caller, 10576,
       "│ │ Total Calls: 10576  ANSI Logons:    0   RIP Logons:    0    Local:    0 │ │"_cp437},
      {Event::LocalLogOn, 1234567,
       "│ │ Total Calls:    0   ANSI Logons:    0   RIP Logons:    0 Local: 1234567 │ │"_cp437},
      {Event::Caller, 1234567,
       "│ │ Total Calls: 1234567 ANSI Logons:    0   RIP Logons:    0    Local:    0 │ │"_cp437},
  };
  for (const Shown& shown : kShown) {
    // A full reset, so that the count of the case before does not show in another field; the
    // palette, date and names are then set up again for the writer.
    ResetProcess();
    SetUpAnsiPalette();
    DateStamp.Assign("01-05-96");
    NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
    RunStatistics.CountOf(shown.event) = shown.count;
    WriteModemBulletin();
    EXPECT_EQ(RowsOf(Read("MODEM.BBS"))[8], shown.row9);
    EXPECT_EQ(WithoutEscapes(RowsOf(Read("MODEM.CLR"))[8]), shown.row9);
  }
}

// The values lie just past the signed 16-bit range, further into the unsigned one, and at 2 to the
// power 32, so a count cut to 16 or 32 bits would show. The ten digits of the last need six extra
// columns, find two and lengthen the row to 83.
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
       "│ │ Total Calls: 4294967296 ANSI Logons:    0   RIP Logons:    0    Local:    0 │ │"_cp437},
  };
  for (const Shown& shown : kShown) {
    RunStatistics.CountOf(Event::Caller) = shown.count;
    WriteModemBulletin();
    EXPECT_EQ(RowsOf(Read("MODEM.BBS"))[8], shown.row9);
  }
}

// A zero byte stands for no most used door and must come out as a blank that keeps the row's
// width.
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
    WriteDoorBulletin();
    EXPECT_EQ(RowsOf(Read("DOOR.BBS"))[8], door.row9);
    EXPECT_EQ(WithoutEscapes(RowsOf(Read("DOOR.CLR"))[8]), door.row9);
    // A terminal may show a zero byte as nothing, so the file itself is searched for one.
    EXPECT_EQ(Read("DOOR.CLR").find('\0'), std::string::npos);
  }
}

// The progress lines: the modem bulletin's before its first file, the
// general bulletin's between its two.
TEST_F(BulletinFormat, ProgressLinesStandAtRowsNineAndTen) {
  // Files that cannot be created end each writer at its first file.
  NameBulletins("missing/MODEM", "missing/GENERAL", "MESSAGE", "DOOR");
  EXPECT_GT(EndOf(WriteModemBulletin).exitCode, 0);
  // The text is 39 columns long; the cut leaves out whatever the failure report put after it on
  // the same row. The line is there although the first file could not be created, so it was
  // printed earlier.
  EXPECT_EQ(ScreenRow(9).substr(0, 39), " ■ Creating ASCII Bulletin..... (DONE!)"_cp437);
  EXPECT_EQ(Screen.At(2, 9).attribute.foreground, 7);
  Screen = ScreenModel{};  // each failure report stands where the cursor was
  EXPECT_GT(EndOf(WriteGeneralBulletin).exitCode, 0);
  // The general writer also failed at its first file, but its line is missing, as it comes after
  // the plain form. The complete run below then shows it.
  EXPECT_EQ(ScreenRow(10), "");

  Screen = ScreenModel{};
  NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
  WriteGeneralBulletin();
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
    // Clears the files of the case before, whose capital spelling would otherwise be found first
    // or counted among the entries.
    EmptyTextDirectory();
    Write(c.earlier, "the earlier bulletin");
    WriteModemBulletin();
    EXPECT_EQ(Entries(), c.entries);
    // The earlier text is 20 bytes long, so the full size shows that the content was replaced and
    // not merely that the name was kept.
    EXPECT_EQ(Read(c.earlier).size(), 1709u) << c.earlier;
  }
}

}  // namespace
}  // namespace vantor::test
