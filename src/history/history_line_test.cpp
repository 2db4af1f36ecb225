/*
 * Checks the writing and the reading of one history line against text put together here without
 * the writer. KnownRecord and kKnownLine are the same date's record, once as a struct and once as
 * text, and the good cases go from one to the other and back. The bad cases are mostly kKnownLine
 * with one spot changed by Replaced, then passed through ReadHistoryLine and DescribeHistoryFault.
 * A change to KnownRecord has to be made in kKnownLine too, and in the patterns that the cases
 * search for. The strings at namespace scope are built from top to bottom, so each must stand
 * below those it uses.
 */
#include "history/history_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "history_fixtures.h"

namespace vantor {
namespace {

using test::LineOf;

// A record whose figures differ from each other: counter k holds 10 * k,
// counter 84 the largest figure a line holds.
HistoryRecord KnownRecord() {
  HistoryRecord record;
  // A month and a day of one digit, so the expected text 2027-03-09 also shows that the writer
  // pads them with zeros.
  record.date = {2027, 3, 9};
  record.figures.lines = 123456;
  for (int k = 1; k <= kKeywordCount; ++k) record.figures.counts[k] = 10 * k;
  // Comes after the loop because it replaces the 840 that the loop put in counter 84.
  record.figures.counts[kKeywordCount] = INT64_MAX;
  // Neither total is a sum of the counts above, yet the line is expected to read without a fault:
  // the reader takes the totals as they stand.
  record.figures.cdRomTotal = 0;
  record.figures.doorTotal = 9;
  record.localLogonsCounted = true;
  return record;
}

// The text between the brackets of "counts": 10,20,...,830 and then INT64_MAX, which has no comma
// after it. The cases below also use it as the pattern for replacing the whole list at once.
std::string KnownCounts() {
  std::string counts;
  for (int k = 1; k < kKeywordCount; ++k) counts += std::to_string(10 * k) + ",";
  return counts + "9223372036854775807";
}

// The line of KnownRecord, without its LF.
const std::string kKnownLine = R"({"date":"2027-03-09","lines":123456,"counts":[)" + KnownCounts() +
                               R"(],"cd_rom_total":0,"door_total":9,"local_logons_counted":true})";

// `line` with its first `from` replaced by `to`.
std::string Replaced(std::string line, std::string_view from, std::string_view to) {
  // Only the first match is changed, so a pattern must be long enough to hit the right place:
  // ",120," with its commas is count 12 and nothing before it. A pattern that is not in the line
  // fails here, and replace then throws out_of_range, so no case goes on with an unchanged line.
  std::size_t at = line.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return line.replace(at, from.size(), to);
}

TEST(HistoryLine, ARecordIsWrittenInTheOneFormAndReadBackTheSame) {
  HistoryRecord record = KnownRecord();
  EXPECT_EQ(LineOf(record), kKnownLine + "\n");
  HistoryRecord read;
  EXPECT_EQ(ReadHistoryLine(kKnownLine, read).fault, HistoryFault::kNone);
  EXPECT_EQ(read, record);

  record.localLogonsCounted = false;
  // A leap day that exists, the counterpart of 2027-02-29 among the bad lines.
  record.date = {2028, 2, 29};
  std::string line = LineOf(record);
  EXPECT_NE(line.find(R"("date":"2028-02-29")"), std::string::npos);
  EXPECT_NE(line.find(R"("local_logons_counted":false})"), std::string::npos);
  // LineOf gives the line with its LF, while ReadHistoryLine wants it without, so the last byte is
  // cut off. `read` still holds the first record, so the comparison below also shows that true is
  // overwritten by false.
  EXPECT_EQ(ReadHistoryLine(std::string_view(line).substr(0, line.size() - 1), read).fault,
            HistoryFault::kNone);
  EXPECT_EQ(read, record);
}

// The capacity is 10 for the date, 87 numbers of 19 digits (1653), 83 commas, 5 for "false" and 87
// for the fixed texts: 1838 bytes. An equal size, and not just a smaller one, shows that the bound
// is neither short nor wasteful. The flag is left unset because "false" is the longer word.
TEST(HistoryLine, TheWidestLineFillsTheLineCapacityExactly) {
  HistoryRecord record;
  record.date = {9999, 12, 31};
  record.figures.lines = record.figures.cdRomTotal = record.figures.doorTotal = INT64_MAX;
  for (int k = 1; k <= kKeywordCount; ++k) record.figures.counts[k] = INT64_MAX;
  std::string line = LineOf(record);
  EXPECT_EQ(line.size(), kHistoryLineCapacity);
  HistoryRecord read;
  EXPECT_EQ(ReadHistoryLine(std::string_view(line).substr(0, line.size() - 1), read).fault,
            HistoryFault::kNone);
  EXPECT_EQ(read, record);
}

// Each count one side or the other of a power of ten: written as its
// decimal digits and read back.
TEST(HistoryLine, NumbersOfEveryWidthAreWrittenAsTheirDigitsAndReadBack) {
  HistoryRecord record = KnownRecord();
  std::string counts;
  std::uint64_t power = 1;
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::int64_t count = k == kKeywordCount ? INT64_MAX : 0;
    // An even k moves to the next power and takes the number just below it, an odd k takes the
    // power itself: 1, 9, 10, 99, 100 for k = 1 to 5. At k = 37 the count is 10^18, of 19 digits.
    // One step more would give 10^19 - 1, which int64 cannot hold, so counters 38 to 83 stay 0.
    if (k <= 37) {
      if (k % 2 == 0) power *= 10;
      count = static_cast<std::int64_t>(k % 2 == 0 ? power - 1 : power);
    }
    record.figures.counts[k] = count;
    counts += (k > 1 ? "," : "") + std::to_string(count);
  }
  std::string line = LineOf(record);
  EXPECT_NE(line.find("[1,9,10,99,100,"), std::string::npos) << line;
  EXPECT_NE(line.find(",999999999999999999,1000000000000000000,"), std::string::npos) << line;
  // All but the list of counts must still be the known line, so a number of another width does not
  // disturb what stands around it.
  EXPECT_EQ(line, Replaced(kKnownLine, KnownCounts(), counts) + "\n");
  HistoryRecord read;
  EXPECT_EQ(ReadHistoryLine(std::string_view(line).substr(0, line.size() - 1), read).fault,
            HistoryFault::kNone);
  EXPECT_EQ(read, record);
}

// `line` is a std::string and not a C string because one case carries a byte 0 inside it.
struct BadLine {
  const char* name;
  std::string line;
  std::string words;  // after "line 3: "
};

// Left open at its end: each case adds the number of the byte, counted from 1, and the closing
// bracket. In {"date": "2027... the blank is byte 9. A name with an escape or a byte 0 in it is
// reported at its opening quote, hence bytes 2 and 22.
const std::string kForm =
    R"(the line is not of the form {"date":"YYYY-MM-DD","lines":N,"counts":[N,...],)"
    R"("cd_rom_total":N,"door_total":N,"local_logons_counted":true|false} (byte )";
// Follows the name of the member whose turn it was, not of the one found there: with the two
// totals swapped, cd_rom_total is named.
const std::string kOrder =
    " is out of its place: the members go date, lines, counts, cd_rom_total, door_total, "
    "local_logons_counted";
const std::string kUnknown =
    "the line has a member other than date, lines, counts, cd_rom_total, door_total and "
    "local_logons_counted";
// Shared by members and counts, so the subject, such as "count 2", comes from the case.
const std::string kInteger = " is not an integer without sign, leading zero, fraction or exponent";
const std::string kNotDate = R"(member "date" is not a calendar date YYYY-MM-DD)";
// Drops the first count with its comma, which leaves 83 numbers in a list that is otherwise well
// formed.
const std::string k83Counts = KnownCounts().substr(KnownCounts().find(',') + 1);

// Where several faults could be named, these cases fix which one is. A member not at its place is
// missing if it comes nowhere later, and out of its place if it does; one already read is
// repeated. -123456 is below 0, but -0 is not an integer. A blank before a number breaks the form
// at its byte, while null or a quote there is a fault of the member.
const BadLine kBadLines[] = {
    {"empty", "", "the line is empty"},
    {"not an object", "[1]", kForm + "1)"},
    {"a blank after a colon", Replaced(kKnownLine, R"("date":)", R"("date": )"), kForm + "9)"},
    {"a blank before a member", Replaced(kKnownLine, R"(,"lines")", R"(, "lines")"), kForm + "22)"},
    {"a blank at the end", kKnownLine + " ", kForm + std::to_string(kKnownLine.size() + 1) + ")"},
    {"CR before the LF", kKnownLine + "\r", "the line ends with CR LF, not LF alone"},
    {"text after the object", kKnownLine + "{}",
     kForm + std::to_string(kKnownLine.size() + 1) + ")"},
    {"a byte 0 in a name", Replaced(kKnownLine, "lines", std::string("li\0es", 5)), kForm + "22)"},
    {"an escape in a name", Replaced(kKnownLine, R"("date")", R"("d\u0061te")"), kForm + "2)"},
    {"an empty object", "{}", R"(member "date" is missing)"},
    {"lines missing", Replaced(kKnownLine, R"("lines":123456,)", ""),
     R"(member "lines" is missing)"},
    {"the last member missing", Replaced(kKnownLine, R"(,"local_logons_counted":true)", ""),
     R"(member "local_logons_counted" is missing)"},
    {"date twice", Replaced(kKnownLine, R"("lines")", R"("date":"2027-03-10","lines")"),
     R"(member "date" appears twice)"},
    {"a known member after the last", Replaced(kKnownLine, "true}", R"(true,"lines":1})"),
     R"(member "lines" appears twice)"},
    {"an unknown member after the last", Replaced(kKnownLine, "true}", R"(true,"node":1})"),
     kUnknown},
    {"an unknown member between", Replaced(kKnownLine, R"("lines")", R"("node":1,"lines")"),
     kUnknown},
    {"two members swapped",
     Replaced(kKnownLine, R"("cd_rom_total":0,"door_total":9)",
              R"("door_total":9,"cd_rom_total":0)"),
     R"(member "cd_rom_total")" + kOrder},
    {"a date without its leading zeros", Replaced(kKnownLine, "2027-03-09", "2027-3-9"), kNotDate},
    {"a leap day of a common year", Replaced(kKnownLine, "2027-03-09", "2027-02-29"), kNotDate},
    {"the thirtieth of February", Replaced(kKnownLine, "2027-03-09", "2028-02-30"), kNotDate},
    {"month 13", Replaced(kKnownLine, "2027-03-09", "2027-13-01"), kNotDate},
    {"a date of two-digit year", Replaced(kKnownLine, "2027-03-09", "27-03-09"), kNotDate},
    {"a date as a number", Replaced(kKnownLine, R"("2027-03-09")", "20270309"), kNotDate},
    {"a date cut short", R"({"date":"2027-03-0)", kNotDate},
    {"lines below 0", Replaced(kKnownLine, "123456", "-123456"), R"(member "lines" is below 0)"},
    {"lines with a plus", Replaced(kKnownLine, "123456", "+123456"),
     R"(member "lines")" + kInteger},
    {"lines with a leading zero", Replaced(kKnownLine, "123456", "0123456"),
     R"(member "lines")" + kInteger},
    {"lines minus zero", Replaced(kKnownLine, "123456", "-0"), R"(member "lines")" + kInteger},
    {"lines with a fraction", Replaced(kKnownLine, "123456", "123456.0"),
     R"(member "lines")" + kInteger},
    {"lines with an exponent", Replaced(kKnownLine, "123456", "123456e0"),
     R"(member "lines")" + kInteger},
    {"lines as a string", Replaced(kKnownLine, "123456", "\"123456\""),
     R"(member "lines")" + kInteger},
    {"lines null", Replaced(kKnownLine, "123456", "null"), R"(member "lines")" + kInteger},
    {"lines past int64", Replaced(kKnownLine, "123456", "9223372036854775808"),
     R"(member "lines" is above 9223372036854775807)"},
    {"lines far past int64", Replaced(kKnownLine, "123456", "99999999999999999999999"),
     R"(member "lines" is above 9223372036854775807)"},
    {"a count below 0", Replaced(kKnownLine, ",120,", ",-120,"), "count 12 is below 0"},
    {"a count with a fraction", Replaced(kKnownLine, "[10,", "[10.5,"), "count 1" + kInteger},
    {"a count past int64", Replaced(kKnownLine, "9223372036854775807]", "9223372036854775808]"),
     "count 84 is above 9223372036854775807"},
    {"two commas between counts", Replaced(kKnownLine, "10,20", "10,,20"), "count 2" + kInteger},
    {"83 counts", Replaced(kKnownLine, KnownCounts(), k83Counts),
     R"(member "counts" holds 83 counts, not 84)"},
    {"no counts", Replaced(kKnownLine, KnownCounts(), ""),
     R"(member "counts" holds 0 counts, not 84)"},
    {"85 counts", Replaced(kKnownLine, KnownCounts(), KnownCounts() + ",1"),
     R"(member "counts" holds more than 84 counts)"},
    {"counts as an object", Replaced(kKnownLine, "[" + KnownCounts() + "]", "{}"),
     R"(member "counts" is not a list of 84 counts)"},
    {"a blank between counts", Replaced(kKnownLine, "10,20", "10, 20"),
     kForm + std::to_string(kKnownLine.find("10,20") + 4) + ")"},
    {"a blank before a number", Replaced(kKnownLine, ":123456", ": 123456"),
     kForm + std::to_string(kKnownLine.find(":123456") + 2) + ")"},
    {"the CD-ROM total below 0",
     Replaced(kKnownLine, R"("cd_rom_total":0)", R"("cd_rom_total":-1)"),
     R"(member "cd_rom_total" is below 0)"},
    {"the door total a fraction", Replaced(kKnownLine, R"("door_total":9)", R"("door_total":9.0)"),
     R"(member "door_total")" + kInteger},
    {"local logons as a number", Replaced(kKnownLine, ":true}", ":1}"),
     R"(member "local_logons_counted" is not true or false)"},
    {"local logons as a string", Replaced(kKnownLine, ":true}", ":\"true\"}"),
     R"(member "local_logons_counted" is not true or false)"},
    {"local logons in capitals", Replaced(kKnownLine, ":true}", ":TRUE}"),
     R"(member "local_logons_counted" is not true or false)"},
    {"a word after true", Replaced(kKnownLine, ":true}", ":truest}"),
     kForm + std::to_string(kKnownLine.size()) + ")"},
};

TEST(HistoryLine, EachKindOfBadLineIsToldInItsWords) {
  for (const BadLine& bad : kBadLines) {
    HistoryRecord record;
    HistoryLineFault fault = ReadHistoryLine(bad.line, record);
    // Tells a line wrongly taken as good apart from one refused in the wrong words, which the next
    // check finds.
    EXPECT_NE(fault.fault, HistoryFault::kNone) << bad.name;
    EXPECT_EQ(DescribeHistoryFault(fault, 3).View(), bad.words) << bad.name << ": " << bad.line;
  }
}

// A number is read a word of eight bytes at a time: a byte next to the
// digits that is no digit, however near a digit's code, ends the number,
// and the line is refused; the same number read between its commas is
// read back.
TEST(HistoryLine, ABytePastADigitEndsTheNumberWhateverItsCode) {
  // Widths on both sides of the eight-byte word: 7 digits leave one byte of it over, 8 fill it,
  // and 18 take two words and two digits more.
  const std::string kNumbers[] = {"7", "12", "1234567", "12345678", "123456789012345678"};
  // '/' and ':' are the codes just below '0' and just above '9'; the last three but one have the
  // top bit set, and 'e' could begin an exponent.
  const char kNeighbours[] = {'/', ':', ' ', '\0', '\xFA', '\xFF', '\x80', 'e'};
  for (const std::string& number : kNumbers) {
    std::string line = Replaced(kKnownLine, ",120,", "," + number + ",");
    HistoryRecord read;
    // Stops the test if the plain number is refused, since a refusal with a neighbour byte would
    // then prove nothing.
    ASSERT_EQ(ReadHistoryLine(line, read).fault, HistoryFault::kNone) << number;
    EXPECT_EQ(read.figures.counts[12], std::stoll(number));
    for (char neighbour : kNeighbours) {
      // The byte is added as a char, so '\0' goes into the line too instead of ending the text.
      std::string after = Replaced(kKnownLine, ",120,", "," + number + neighbour + ",");
      // Any fault will do here; its kind is not checked. The cast through unsigned char prints
      // byte 0xFF as 255 even where char is signed.
      EXPECT_NE(ReadHistoryLine(after, read).fault, HistoryFault::kNone)
          << number << " then byte " << static_cast<int>(static_cast<unsigned char>(neighbour));
    }
  }
}

}  // namespace
}  // namespace vantor
