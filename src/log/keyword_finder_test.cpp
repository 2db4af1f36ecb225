/*
 * Checks the keyword finder against a plain substring oracle and against hand-written keyword
 * sets. The single-line tests go through KeywordsIn, which runs the default and the portable
 * finder on the same padded bytes. The block test marks one long text in three ways and looks up
 * its lines from the marks. The last test covers only the raising of counters.
 */
#include "log/keyword_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "keyword_oracle.h"

namespace vantor {
namespace {

using test::KeywordsByPlainTests;

using namespace std::string_literals;

// The bytes after a line that the finder may read but must not search.
const std::string kSlack = "CALLER NODE 1 EXECUTED DOOR A ANSI DROPPED";
// sizeof counts the literal's closing zero, so "greater than" means that the text alone fills the
// slack.
static_assert(sizeof "CALLER NODE 1 EXECUTED DOOR A ANSI DROPPED" > kLineSlack);

std::set<int> SetOf(const KeywordSet& found) {
  std::set<int> keywords;
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (Contains(found, k)) keywords.insert(k);
  }
  return keywords;
}

// The finder's result, checked to be the same both ways.
std::set<int> KeywordsIn(const std::string& line) {
  // The slack is full of keywords, so a search that runs past the line shows up as extra results:
  // the empty line must give none although "CALLER" follows at once.
  std::string padded = line + kSlack;
  std::set<int> found = SetOf(FindKeywords(padded.data(), line.size()));
  EXPECT_EQ(SetOf(FindKeywordsPortable(padded.data(), line.size())), found) << line;
  return found;
}

struct FindCase {
  std::string line;
  std::set<int> keywords;
};

// Defined before kFindCases, whose construction at start-up reads it.
const std::string kPad(72, '.');

// The s suffix keeps the bytes after a \0, where a plain literal would end. In "d:|x" the bar is a
// backslash with bit 5 set, so a lookup that only folds case takes the two for the same byte and
// the full compare must part them.
const FindCase kFindCases[] = {
    {"caller on node 3 at 2400 bps", {12, 19, 2}},
    {"CALLER and CALLER again", {12}},
    {"NON-PUBLIC", {59}},
    {"PUBLIC at the start", {}},
    {"a PUBLIC message", {53}},
    {"Logon: RIP", {}},
    {"RIP mode", {15}},
    {"", {}},
    {"24000 BPS", {9}},
    {"2400 BPS", {2}},
    {"Executed Door Z then executed door a", {83, 60}},
    {"Entered Node Chat", {56}},
    {"requested d:\\cdrom\\x.zip", {30}},
    {"Requested Chat", {42}},
    {"LOCAL LOG ON", {1}},
    {"CALLER\0NODE 1"s, {12}},
    {kPad + "NEW USER", {}},              // would end at column 80
    {kPad.substr(1) + "NEW USER", {13}},  // ends at column 79
    {"lakota started, export, import, deleted", {52, 57, 58, 55}},
    {"cALLER, Caller, caLLer", {12}},
    {"C\xC1LLER \xE1nsi", {}},           // code-page-437 letters are not upper-cased
    {"Requested d:|x `nsi {ode 1", {}},  // bytes beside the small letters stay apart
    {"caller\0 node 1"s, {12}},          // byte 0 ends the searched text
    {"\0caller"s, {}},
    {"ansi", {14}},
    {"ans", {}},
};

TEST(KeywordFinder, FindsTheKeywordsOfALine) {
  for (const FindCase& c : kFindCases) {
    EXPECT_EQ(KeywordsIn(c.line), c.keywords) << c.line;
    // Holds the oracle to the same expected sets, since the random tests rely on it alone.
    EXPECT_EQ(KeywordsByPlainTests(c.line), c.keywords) << c.line;
  }
}

// Lines made of keyword pieces in random case, filler bytes and now and
// then a byte 0, up to 120 bytes long.
std::string GeneratedLine(std::mt19937& random) {
  static const std::string kFiller = " .:-\\0123456789ABCDEFGHIJKLMNOPRSTUVWXYZ`{|}~@[\x80\xFE\xE1";
  std::string line;
  std::size_t target = random() % 121;
  while (line.size() < target) {
    switch (random() % 4) {
      case 0:
      case 1: {
        std::string_view keyword = EventKeyword(1 + static_cast<int>(random() % kKeywordCount));
        std::size_t from = random() % 3 == 0 ? random() % keyword.size() : 0;
        // May equal `from`, which adds nothing: with "ANSI" and `from` 1, `to` is 1 to 4.
        std::size_t to =
            random() % 3 == 0 ? from + random() % (keyword.size() - from + 1) : keyword.size();
        for (std::size_t i = from; i < to; ++i) {
          char c = keyword[i];
          line += (c >= 'A' && c <= 'Z' && random() % 2) ? static_cast<char>(c + 32) : c;
        }
        break;
      }
      case 2:
        line += kFiller[random() % kFiller.size()];
        break;
      default:
        // Byte 0 is kept rare because it hides the rest of the line from the search.
        line += random() % 40 == 0 ? '\0' : ' ';
    }
  }
  return line;
}

TEST(KeywordFinder, AgreesWithEightyFourPlainSubstringTests) {
  std::mt19937 random(1996);
  for (int n = 0; n < 50000; ++n) {
    std::string line = GeneratedLine(random).substr(0, kRetainedLineLength);
    ASSERT_EQ(KeywordsIn(line), KeywordsByPlainTests(line)) << n << ": " << line;
  }
}

// The same from the marks of a whole block, the lines standing at every
// offset within the marks' words.
TEST(KeywordFinder, AgreesWithPlainTestsFromBlockMarks) {
  static BlockMarks marks;
  std::mt19937 random(2400);
  std::string block;
  std::vector<std::pair<std::size_t, std::size_t>> lines;  // start, length
  while (block.size() < 200000) {
    std::string line = GeneratedLine(random);
    for (char& c : line) {
      if (c == '\r') c = ' ';
    }
    // Offsets stay valid while `block` grows and moves. Lines over 79 bytes stay uncut here, so
    // the finder must apply the limit itself.
    lines.emplace_back(block.size(), line.size());
    block += line + "\r\n";
  }
  std::string padded = block + std::string(kMarkingSlack, 'N');
  for (MarkingWay way : {MarkingWay::kFastest, MarkingWay::kSixteenBytes, MarkingWay::kPortable}) {
    MarkBlock(padded.data(), block.size(), marks, way);
    for (auto [start, length] : lines) {
      std::string line = block.substr(start, length);
      ASSERT_EQ(SetOf(FindMarkedKeywords(padded.data(), start, length, marks)),
                KeywordsByPlainTests(line))
          << static_cast<int>(way) << ", " << start << ": " << line;
    }
  }
}

TEST(KeywordFinder, RaisesEachFoundCounterByOne) {
  std::int64_t counters[kKeywordCount + 1] = {};
  // One more goes past the signed 16-bit range, so a narrower sum would show.
  counters[84] = 32767;
  KeywordSet found;
  // Keywords 63 and 64 lie on either side of the word boundary: bit 63 of words[0] and bit 0 of
  // words[1].
  for (int k : {1, 63, 64, 84}) found.words[k >> 6] |= std::uint64_t{1} << (k & 63);
  AddToCounters(found, counters);
  for (int k = 0; k <= kKeywordCount; ++k) {
    std::int64_t expected = k == 84 ? 32768 : (k == 1 || k == 63 || k == 64) ? 1 : 0;
    EXPECT_EQ(counters[k], expected) << k;
  }
}

}  // namespace
}  // namespace vantor
