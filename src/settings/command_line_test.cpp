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
  };
  for (const auto& c : cases) {
    CommandWords words = WordsOf(c.words);
    SCOPED_TRACE(::testing::Message()
                 << words.count << ": " << words.first.View() << " " << words.second.View());
    EXPECT_EQ(DecideCommandOutcome(words), c.outcome);
    EXPECT_EQ(ReadsConfigFile(words), c.readsConfig);
  }
}

}  // namespace
}  // namespace vantor
