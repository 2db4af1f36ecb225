#include "settings/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

CommandWords WordsOf(const std::vector<std::string>& arguments) {
  CommandWords words;
  for (const std::string& argument : arguments) AppendCommandWords(words, argument);
  return words;
}

TEST(CommandWords, SplitAtEveryByteFrom0To32) {
  // Two cases give their length because of what they hold: "/A\0Bull" is 7 bytes, and without the
  // number the string would stop at the zero. The literal with \x1F is broken in two since the B
  // of "Bull" would otherwise be read as another hex digit. In the last case 300 bytes still count
  // as one word, of which the first 255 are kept.
  const struct {
    std::vector<std::string> arguments;
    int count;
    std::string first, second;
  } cases[] = {
      {{}, 0, "", ""},
      {{"", " ", "\t"}, 0, "", ""},
      {{"/A Bull"}, 2, "/A", "Bull"},
      {{"/A", "Bull"}, 2, "/A", "Bull"},
      {{std::string("\x01/a\x1F"
                    "Bull\x20",
                    9)},
       2,
       "/a",
       "Bull"},
      {{std::string("/A\0Bull", 7)}, 2, "/A", "Bull"},
      {{"!", "\x7F\xFE"}, 2, "!", "\x7F\xFE"},
      {{"One Two", "Three"}, 3, "One", "Two"},
      {{" a  b  c  d "}, 4, "a", "b"},
      {{std::string(300, 'x')}, 1, std::string(255, 'x'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CommandWords words = WordsOf(c.arguments);
    EXPECT_EQ(words.count, c.count);
    EXPECT_EQ(words.first.View(), c.first);
    EXPECT_EQ(words.second.View(), c.second);
  }
}

TEST(CommandOutcome, EveryCommandLine) {
  using O = CommandOutcome;
  const struct {
    std::vector<std::string> words;
    O outcome;
    bool readsConfig;
  } cases[] = {
      {{}, O::kNormalRun, true},
      {{"/H"}, O::kHelpScreen, false},
      {{"/h", "/A", "Bull"}, O::kHelpScreen, false},
      {{"/H", "a", "b", "c"}, O::kHelpScreen, false},
      {{"/A"}, O::kMissingBulletinName, false},
      {{"/a"}, O::kMissingBulletinName, false},
      {{"/help"}, O::kWrongParameters, true},
      {{"-h"}, O::kWrongParameters, true},
      {{"/?"}, O::kWrongParameters, true},
      {{"/A5"}, O::kWrongParameters, true},
      {{"Bull"}, O::kWrongParameters, true},
      {{"/A", "Bull"}, O::kAppendRun, false},
      {{"/a", "Bull"}, O::kAppendRun, false},
      {{"/A5", "Bull"}, O::kNormalRun, true},
      {{"One", "Two"}, O::kNormalRun, true},
      {{"/A", "Bull", "Extra"}, O::kTooManyParameters, false},
      {{"One", "Two", "Three"}, O::kTooManyParameters, true},
      {{"/A", "Temp1"}, O::kReservedBulletinName, false},
      {{"/a", "TEMP4"}, O::kReservedBulletinName, false},
      {{"/A", "tEmP2"}, O::kReservedBulletinName, false},
      {{"/A", "Temp1", "x"}, O::kTooManyParameters, false},
      {{"/A", "Temp5"}, O::kAppendRun, false},
      {{"/A", "Temp0"}, O::kAppendRun, false},
      {{"/A", "Temp"}, O::kAppendRun, false},
      {{"/A", "Temp12"}, O::kAppendRun, false},
      {{"/A", "Temp1.BBS"}, O::kAppendRun, false},
      {{"One", "Temp1"}, O::kNormalRun, true},
      // Words of two dashes: the known ones only as the first word.
      {{"--help"}, O::kUsageText, false},
      {{"--help", "/A", "Bull", "--x"}, O::kUsageText, false},
      {{"--version"}, O::kVersionLine, false},
      {{"--version", "One"}, O::kVersionLine, false},
      {{"--dry-run", "now"}, O::kWrongParameters, true},
      {{"--json"}, O::kJsonRun, true},
      {{"--check"}, O::kCheckRun, true},
      // The dry runs only as the only word.
      {{"--json", "One"}, O::kWrongParameters, true},
      {{"--check", "/A", "Bull"}, O::kWrongParameters, false},
      {{"--check", "--json"}, O::kWrongParameters, true},
      {{"/A", "--check"}, O::kWrongParameters, false},
      {{"One", "--json"}, O::kWrongParameters, true},
      {{"--JSON"}, O::kWrongParameters, true},
      {{"--HELP"}, O::kWrongParameters, true},
      {{"--help=all"}, O::kWrongParameters, true},
      {{"One", "--help"}, O::kWrongParameters, true},
      {{"One", "Two", "--version"}, O::kWrongParameters, true},
      {{"/A", "--help"}, O::kWrongParameters, false},
      {{"/A", "Bull", "--x"}, O::kWrongParameters, false},
      {{"/H", "--x"}, O::kHelpScreen, false},
      {{"-x", "y"}, O::kNormalRun, true},
      {{"/A", "-x"}, O::kAppendRun, false},
      // Options anywhere; --quiet with any run, the dry runs included.
      {{"--quiet"}, O::kNormalRun, true},
      {{"--quiet", "/A", "Bull"}, O::kAppendRun, false},
      {{"/a", "Bull", "--quiet"}, O::kAppendRun, false},
      {{"One", "--quiet", "Two"}, O::kNormalRun, true},
      {{"--quiet", "--json"}, O::kJsonRun, true},
      {{"--check", "--quiet"}, O::kCheckRun, true},
      {{"--quiet", "/H"}, O::kHelpScreen, false},
      {{"--quiet", "Bull"}, O::kWrongParameters, true},
      {{"--quiet", "--help"}, O::kWrongParameters, true},
      {{"--help", "--quiet"}, O::kUsageText, false},
      {{"--quiet", "/A"}, O::kMissingBulletinName, false},
      // An option twice, or with a value it does not take.
      {{"--quiet", "--quiet"}, O::kWrongParameters, true},
      {{"--json", "--json"}, O::kWrongParameters, true},
      {{"--quiet=yes"}, O::kWrongParameters, true},
      {{"--quiet", "/A", "Bull", "--x"}, O::kWrongParameters, false},
      // A lone "--" ends the options: every word after it is a plain word.
      {{"--"}, O::kNormalRun, true},
      {{"--", "--x", "y"}, O::kNormalRun, true},
      {{"--", "--json"}, O::kWrongParameters, true},
      {{"--", "--"}, O::kWrongParameters, true},
      {{"--", "--help"}, O::kWrongParameters, true},
      {{"--", "/H"}, O::kHelpScreen, false},
      {{"/A", "--", "--x"}, O::kAppendRun, false},
      {{"/A --", "--x"}, O::kAppendRun, false},
      {{"--quiet", "--", "/A", "--quiet"}, O::kAppendRun, false},
      {{"--json", "--"}, O::kJsonRun, true},
      // An argument of two dashes is one option, whole.
      {{"--quiet /A"}, O::kWrongParameters, true},
      {{"/A --quiet", "Bull"}, O::kAppendRun, false},
      // The outputs' options with any run and each other; a value that no
      // file can have, or a flag given one, is refused.
      {{"--html=a.html", "--metrics=m.prom", "--no-host-codes"}, O::kNormalRun, true},
      {{"/A", "--html=a b", "Bull", "--quiet"}, O::kAppendRun, false},
      {{"--no-host-codes", "--json", "--html=a.html"}, O::kJsonRun, true},
      {{"--metrics=m.prom", "--check", "--quiet"}, O::kCheckRun, true},
      {{"--html=a.html", "/H"}, O::kHelpScreen, false},
      {{"--html=a.html", "--check", "One"}, O::kWrongParameters, true},
      {{"--html=a.html", "--html=b.html"}, O::kWrongParameters, true},
      {{"--metrics"}, O::kWrongParameters, true},
      {{"--metrics="}, O::kWrongParameters, true},
      {{"--html=a\x7F\x01"}, O::kWrongParameters, true},
      {{"--no-host-codes=yes"}, O::kWrongParameters, true},
      {{"--htmlx=a"}, O::kWrongParameters, true},
  };
  for (const auto& c : cases) {
    CommandWords words = WordsOf(c.words);
    SCOPED_TRACE(::testing::Message()
                 << words.count << ": " << words.first.View() << " " << words.second.View());
    EXPECT_EQ(DecideCommandOutcome(words), c.outcome);
    EXPECT_EQ(ReadsConfigFile(words), c.readsConfig);
  }
}

// The words that a wrong-parameters error names: the options refused, else
// the words a dry run must stand without, else the one stray word.
TEST(CommandOutcome, WrongParametersNameTheWordsRefused) {
  const struct {
    std::vector<std::string> arguments;
    std::string refused;
  } cases[] = {
      {{"--x", "One", "--y"}, "--x --y"},
      {{"--quiet", "--quiet"}, "--quiet"},
      {{"/A", "--help", "Bull"}, "--help"},
      {{"--json", "One", "--json"}, "--json"},
      {{"--x y\tz"}, "--x y\tz"},
      {{"--json", "One"}, "--json One"},
      {{"One", "--check"}, "One --check"},
      {{"--check", "--quiet", "--json"}, "--check --json"},
      {{"--quiet", "--json", "/A Bull"}, "--json /A Bull"},
      {{"--html=a", "--check", "One"}, "--check One"},
      {{"--metrics=", "--html=a\tb"}, "--metrics= --html=a\tb"},
      {{"/help"}, "/help"},
      {{"--", "--x"}, "--x"},
  };
  for (const auto& c : cases) {
    CommandWords words = WordsOf(c.arguments);
    SCOPED_TRACE(c.refused);
    EXPECT_EQ(DecideCommandOutcome(words), CommandOutcome::kWrongParameters);
    EXPECT_EQ(RefusedWords(words), c.refused);
  }
}

// How an option word stands to a row: a flag only as its word alone, a
// value only after "=", whole, neither empty nor with a byte below 32.
TEST(CommandOutcome, AnOptionWordMatchesItsRowByItsKind) {
  constexpr OptionRow kValueRow{"--history", OptionKind::kValue, OptionPlace::kAnyRun};
  const OptionRow& flag = kOptionRows[kQuietOption];
  using M = OptionMatch;
  const struct {
    std::string word;
    const OptionRow& row;
    M match;
    std::string value;
  } cases[] = {
      {"--quiet", flag, M::kGiven, ""},
      {"--quiet=1", flag, M::kOther, ""},
      {"--quie", flag, M::kOther, ""},
      {"--quietly", flag, M::kOther, ""},
      {"--history=/srv/my board/h.jsonl", kValueRow, M::kGiven, "/srv/my board/h.jsonl"},
      {"--history==", kValueRow, M::kGiven, "="},
      {"--history", kValueRow, M::kValueMissing, ""},
      {"--history=", kValueRow, M::kValueNotValid, ""},
      {"--history=a\tb", kValueRow, M::kValueNotValid, ""},
      {std::string("--history=a\0b", 13), kValueRow, M::kValueNotValid, ""},
      {"--historyfile=a", kValueRow, M::kOther, ""},
      {"--hist=a", kValueRow, M::kOther, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    OptionWordMatch match = MatchOption(c.word, c.row);
    EXPECT_EQ(match.match, c.match);
    EXPECT_EQ(match.value, c.value);
  }
}

// An argument that begins with "--" is one option, never split, until a
// lone "--"; after it, arguments are split as every other one is.
TEST(CommandWords, AnArgumentOfTwoDashesIsOneOptionWhole) {
  CommandWords words = WordsOf({"--quiet", "--a b", "/A\tBull", "--", "--c d"});
  EXPECT_EQ(words.given[kQuietOption], 1);
  EXPECT_EQ(words.refused.View(), "--a b");
  EXPECT_EQ(words.count, 4);
  EXPECT_EQ(words.first.View(), "/A");
  EXPECT_EQ(words.second.View(), "Bull");
  EXPECT_EQ(words.standing.View(), "/A Bull --c d");
}

// A byte below 32 always splits a word, so the combined name can never hold
// one: typed inside the name it gives three words, around it none of it
// stays.
TEST(CommandOutcome, TheCombinedNameNeverHoldsAByteBelow32) {
  for (int byte = 0; byte < 32; ++byte) {
    SCOPED_TRACE(byte);
    // The string is built from a count and a byte, so that byte 0 becomes part of it instead of
    // ending it.
    std::string inside = "Bu" + std::string(1, static_cast<char>(byte)) + "ll";
    CommandWords split = WordsOf({"/A", inside});
    // The three words are "/A", "Bu" and "ll", one more than append mode takes.
    EXPECT_EQ(split.count, 3);
    EXPECT_EQ(DecideCommandOutcome(split), CommandOutcome::kTooManyParameters);
    // The byte at index 2 of `inside` is the one under test, so it stands on both sides of "Bull"
    // here.
    std::string around = std::string(1, static_cast<char>(byte)) + "Bull" + inside.substr(2, 1);
    CommandWords trimmed = WordsOf({"/A", around});
    EXPECT_EQ(DecideCommandOutcome(trimmed), CommandOutcome::kAppendRun);
    EXPECT_EQ(trimmed.second.View(), "Bull");
  }
}

}  // namespace
}  // namespace vantor
