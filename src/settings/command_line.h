// The words of the command line and what they ask the run to do.
//
// A word that begins with "--" is an option wherever it stands, until a
// lone "--", which ends the options: every word after it is a plain word,
// whatever it begins with. An argument that begins with "--" (while the
// options go on) is one option whole, blanks and control bytes included,
// so that an option's value may hold any byte; every other argument is
// split into words at every byte from 0 to 32, so the single argument
// "/A Bull" gives two words. The plain words are the parameters of the
// table of command lines (DecideCommandOutcome).
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "base/byte_string.h"

namespace vantor {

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

// Where an option may stand.
enum class OptionPlace {
  kFirstWord,  // answered as the first word, whatever follows; refused anywhere else
  kOnlyWord,   // the run's only word, but for the output options
  kAnyRun,     // an output option: with any run and any other, the dry runs included
};

// A flag is the word alone; a value is given as --name=VALUE, and that
// value (the rest of the argument, whole) may not be empty nor hold a byte
// below 32.
enum class OptionKind { kFlag, kValue };

struct OptionRow {
  std::string_view word;
  OptionKind kind;
  OptionPlace place;
  CommandOutcome outcome = CommandOutcome::kNormalRun;  // what a first or only word asks for
};

// The options the program knows. Every other word of two dashes is a
// wrong parameter, and so is an option given twice.
inline constexpr OptionRow kOptionRows[] = {
    {"--help", OptionKind::kFlag, OptionPlace::kFirstWord, CommandOutcome::kUsageText},
    {"--version", OptionKind::kFlag, OptionPlace::kFirstWord, CommandOutcome::kVersionLine},
    {"--check", OptionKind::kFlag, OptionPlace::kOnlyWord, CommandOutcome::kCheckRun},
    {"--json", OptionKind::kFlag, OptionPlace::kOnlyWord, CommandOutcome::kJsonRun},
    // A run that ends with 0 writes nothing to standard output.
    {"--quiet", OptionKind::kFlag, OptionPlace::kAnyRun},
    // --history=FILE: the board's history of each day's figures in FILE, a
    // POSIX path from the start directory.
    {"--history", OptionKind::kValue, OptionPlace::kAnyRun},
    // The run's web page and its metrics file, each a POSIX path.
    {"--html", OptionKind::kValue, OptionPlace::kAnyRun},
    {"--metrics", OptionKind::kValue, OptionPlace::kAnyRun},
    // Every bulletin written without the host's control rows.
    {"--no-host-codes", OptionKind::kFlag, OptionPlace::kAnyRun},
};
constexpr int kOptionCount = static_cast<int>(std::size(kOptionRows));

// The row of an option by its word, -1 for none.
constexpr int OptionIndex(std::string_view word) {
  for (int row = 0; row < kOptionCount; ++row) {
    if (kOptionRows[row].word == word) return row;
  }
  return -1;
}
constexpr int kQuietOption = OptionIndex("--quiet");
constexpr int kHtmlOption = OptionIndex("--html");
constexpr int kMetricsOption = OptionIndex("--metrics");
constexpr int kNoHostCodesOption = OptionIndex("--no-host-codes");
constexpr int kHistoryOption = OptionIndex("--history");

// How an option word stands to one row.
enum class OptionMatch {
  kOther,          // another word
  kGiven,          // the row's option, as it is given
  kValueMissing,   // the row's word without "=" where it wants a value
  kValueNotValid,  // a value that is empty or holds a byte below 32
};
struct OptionWordMatch {
  OptionMatch match = OptionMatch::kOther;
  std::string_view value;  // of a value option given
};
OptionWordMatch MatchOption(std::string_view word, const OptionRow& row);

// The words of the command line, as far as the run needs them. Its views
// are into the arguments, which stay for the whole process.
struct CommandWords {
  int count = 0;  // the plain words
  ByteString first;
  ByteString second;
  int words = 0;                          // every word, the options and a lone "--" included
  bool firstWordIsHelpSwitch = false;     // /H or /h, as the very first word
  int firstWordOption = -1;               // the row of the very first word, when an option given
  bool optionsEnded = false;              // a lone "--" came
  int given[kOptionCount] = {};           // how often each option came
  std::string_view values[kOptionCount];  // of the value options given
  // The option words refused (unknown, given twice, out of place, without
  // their value), and the words that a dry run's option must stand without
  // (the plain words and the only-word options); each after a blank, in
  // their order, for the operator's error line.
  int refusedOptions = 0;
  FixedBytes<1024> refused;
  FixedBytes<1024> standing;
};

// Adds the words of one argument.
void AppendCommandWords(CommandWords& words, std::string_view argument);

// Compares the words whole and with case, as the operator typed them.
bool IsHelpSwitch(std::string_view word);
bool IsAppendSwitch(std::string_view word);
bool IsLongWord(std::string_view word);  // begins with "--"
// Whether two names are the same but for the letter case of ASCII letters,
// as the host's file system takes names.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
// A kind's name in append mode (kBulletinKinds: "Temp1" to "Temp4") in any
// letter case: the names of the temporary bulletins.
bool IsTemporaryBulletinName(std::string_view name);

CommandOutcome DecideCommandOutcome(const CommandWords& words);

// The words a wrong-parameters outcome refused, separated by blanks.
std::string_view RefusedWords(const CommandWords& words);

// Whether --quiet came.
inline bool QuietAsked(const CommandWords& words) { return words.given[kQuietOption] > 0; }

// The value of a value option, empty when it did not come.
inline std::string_view OptionValue(const CommandWords& words, int option) {
  return words.given[option] > 0 ? words.values[option] : std::string_view();
}

// The FILE of --history, as given; empty when the run keeps no history.
inline std::string_view HistoryPathGiven(const CommandWords& words) {
  return OptionValue(words, kHistoryOption);
}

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
