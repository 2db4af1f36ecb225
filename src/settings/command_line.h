// The words of the command line and what they ask the run to do.
#pragma once

#include <string_view>

#include "base/byte_string.h"

namespace vantor {

// Only the first two words are kept; the rest are only counted, and so are
// the words of two dashes among them all.
struct CommandWords {
  int count = 0;
  ByteString first;
  ByteString second;
  int longWords = 0;  // words that begin with "--", wherever they stand
};

// Adds the words of one argument. Words are split at every byte from 0 to
// 32, so the single argument "/A Bull" gives two words.
void AppendCommandWords(CommandWords& words, std::string_view argument);

enum class CommandOutcome {
  kUsageText,    // --help: the usage text on standard output
  kVersionLine,  // --version: the version line on standard output
  kCheckRun,     // --check: the run up to the most-used door, then the set-up check's report
  kJsonRun,      // --json: the run up to the most-used door, then the figures as one JSON line
  kHelpScreen,
  kNormalRun,
  kAppendRun,
  kWrongParameters,
  kTooManyParameters,
  kMissingBulletinName,
  kReservedBulletinName,  // the combined name would be one of the temporary bulletins
};

// The words of two dashes that the program knows, with what each asks for
// as the first word. Any other word that begins with "--", and these in any
// other place, is a wrong parameter; so is any word after one that must be
// the only word.
struct LongWord {
  std::string_view word;
  CommandOutcome outcome;
  bool onlyWord = false;
};
inline constexpr LongWord kLongWords[] = {
    {"--help", CommandOutcome::kUsageText},
    {"--version", CommandOutcome::kVersionLine},
    {"--check", CommandOutcome::kCheckRun, true},
    {"--json", CommandOutcome::kJsonRun, true},
};

// Compares the words whole and with case, as the operator typed them.
bool IsHelpSwitch(std::string_view word);
bool IsAppendSwitch(std::string_view word);
bool IsLongWord(std::string_view word);  // begins with "--"
// A kind's name in append mode (kBulletinKinds: "Temp1" to "Temp4") in any
// letter case: the names of the temporary bulletins.
bool IsTemporaryBulletinName(std::string_view name);

CommandOutcome DecideCommandOutcome(const CommandWords& words);

// Whether the outcome is answered on standard output before the console is
// set up, reading and writing no file.
bool AnswersOnStandardOutput(CommandOutcome outcome);

// Whether the outcome is a run that reads and counts as a normal run does
// but writes no file and draws no screen: its only output is its report.
bool IsDryRun(CommandOutcome outcome);

// VANTOR.CFG is read for every outcome but the help screen, the answers on
// standard output and append mode, before a parameter error is reported.
bool ReadsConfigFile(const CommandWords& words);

}  // namespace vantor
