// The words of the command line and what they ask the run to do.
#pragma once

#include <string_view>

#include "base/byte_string.h"

namespace vantor {

// Only the first two words are ever looked at; the rest are only counted.
struct CommandWords {
  int count = 0;
  ByteString first;
  ByteString second;
};

// Adds the words of one argument. Words are split at every byte from 0 to
// 32, so the single argument "/A Bull" gives two words.
void AppendCommandWords(CommandWords& words, std::string_view argument);

enum class CommandOutcome {
  kHelpScreen,
  kNormalRun,
  kAppendRun,
  kWrongParameters,
  kTooManyParameters,
  kMissingBulletinName,
  kReservedBulletinName,  // the combined name would be one of the temporary bulletins
};

// Compares the words whole and with case, as the operator typed them.
bool IsHelpSwitch(std::string_view word);
bool IsAppendSwitch(std::string_view word);
// "Temp1" to "Temp4" in any letter case: the names of the temporary bulletins.
bool IsTemporaryBulletinName(std::string_view name);

CommandOutcome DecideCommandOutcome(const CommandWords& words);

// VANTOR.CFG is read for every outcome but the help screen and append mode,
// before a parameter error is reported.
bool ReadsConfigFile(const CommandWords& words);

}  // namespace vantor
