/*
 * Sorts the words of the command line into a CommandWords and then decides from it what the run
 * does. AppendCommandWords is called once for each argument, in order, and passes each word on as
 * an option or a plain word; what it records depends on the words before it. Nothing is reported
 * while words are added: refusals are counted and listed, and DecideCommandOutcome weighs them
 * once all words are in. RefusedWords and ReadsConfigFile read the same record afterwards.
 */
#include "settings/command_line.h"

#include "settings/bulletin_kind.h"

namespace vantor {

namespace {

// The cast matters where char is signed: a byte such as \xFE would be negative there and would
// split the word.
bool IsWordByte(char byte) { return static_cast<unsigned char>(byte) > 32; }

char AsciiLower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

void AppendListed(FixedBytes<1024>& list, std::string_view word) {
  if (!list.Empty()) list.Append(' ');
  list.Append(word);
}

void AppendPlainWord(CommandWords& words, std::string_view word) {
  // Tests words.words, not count, so /H after --quiet is not the very first word, though it is the
  // first plain one.
  if (words.words == 0) words.firstWordIsHelpSwitch = IsHelpSwitch(word);
  if (words.count == 0) words.first.Assign(word);
  if (words.count == 1) words.second.Assign(word);
  ++words.count;
  AppendListed(words.standing, word);
}

// Stops at the first row that is not kOther. A word that no row knows leaves given at -1 and
// refused true; a known option with a missing or bad value keeps its row but stays refused.
void AppendOption(CommandWords& words, std::string_view word) {
  int given = -1;
  bool refused = true;
  for (int row = 0; row < kOptionCount && given < 0; ++row) {
    OptionWordMatch match = MatchOption(word, kOptionRows[row]);
    if (match.match == OptionMatch::kOther) continue;
    given = row;
    if (match.match != OptionMatch::kGiven) break;
    // The count goes up even when the word is then refused, so a second --quiet makes it 2 and is
    // refused, while the first stays accepted.
    refused = ++words.given[row] > 1 ||
              (kOptionRows[row].place == OptionPlace::kFirstWord && words.words != 0);
    words.values[row] = match.value;
  }
  if (words.words == 0 && !refused) words.firstWordOption = given;
  if (refused) {
    ++words.refusedOptions;
    AppendListed(words.refused, word);
  }
  // Listed even when refused, but RefusedWords turns to this list only when no option was refused.
  if (given >= 0 && kOptionRows[given].place == OptionPlace::kOnlyWord) {
    AppendListed(words.standing, word);
  }
}

void AppendWord(CommandWords& words, std::string_view word) {
  if (!words.optionsEnded && word == "--") {
    words.optionsEnded = true;
  } else if (!words.optionsEnded && IsLongWord(word)) {
    AppendOption(words, word);
  } else {
    AppendPlainWord(words, word);
  }
  // Counted last, so the functions above see 0 for the very first word. A lone "--" counts too, so
  // an option or /H after it is never first.
  ++words.words;
}

}  // namespace

OptionWordMatch MatchOption(std::string_view word, const OptionRow& row) {
  if (word.substr(0, row.word.size()) != row.word) return {};
  std::string_view rest = word.substr(row.word.size());
  if (row.kind == OptionKind::kFlag)
    return {rest.empty() ? OptionMatch::kGiven : OptionMatch::kOther, {}};
  if (rest.empty()) return {OptionMatch::kValueMissing, {}};
  // The row's word is only a prefix of a longer one: "--htmlx=a" leaves "x=a" after "--html" and
  // belongs to no row.
  if (rest[0] != '=') return {};
  std::string_view value = rest.substr(1);
  if (value.empty()) return {OptionMatch::kValueNotValid, {}};
  for (char byte : value) {
    if (static_cast<unsigned char>(byte) < 32) return {OptionMatch::kValueNotValid, {}};
  }
  return {OptionMatch::kGiven, value};
}

void AppendCommandWords(CommandWords& words, std::string_view argument) {
  // Tested on the whole argument before splitting, so "--html=a b" keeps its blank. In "/A
  // --quiet" the option comes out of the split instead, and AppendWord recognises it there.
  if (!words.optionsEnded && IsLongWord(argument)) {
    AppendWord(words, argument);
    return;
  }
  std::size_t at = 0;
  while (at < argument.size()) {
    while (at < argument.size() && !IsWordByte(argument[at])) ++at;
    std::size_t start = at;
    while (at < argument.size() && IsWordByte(argument[at])) ++at;
    // Only blanks were left at the end of the argument, and they must not add an empty word.
    if (at == start) break;
    AppendWord(words, argument.substr(start, at - start));
  }
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool IsHelpSwitch(std::string_view word) { return word == "/H" || word == "/h"; }

bool IsAppendSwitch(std::string_view word) { return word == "/A" || word == "/a"; }

bool IsLongWord(std::string_view word) { return word.substr(0, 2) == "--"; }

bool IsTemporaryBulletinName(std::string_view name) {
  for (const BulletinKindRow& kind : kBulletinKinds) {
    // A kind without a temporary name is passed over, so "Temp5" stays free for an appended
    // bulletin.
    if (!kind.temporaryName.empty() && EqualIgnoringAsciiCase(name, kind.temporaryName))
      return true;
  }
  return false;
}

namespace {

// The only-word options given: how many, and the row of the last.
int OnlyWordsGiven(const CommandWords& words, int* row) {
  int count = 0;
  for (int i = 0; i < kOptionCount; ++i) {
    if (kOptionRows[i].place != OptionPlace::kOnlyWord || words.given[i] == 0) continue;
    count += words.given[i];
    *row = i;
  }
  return count;
}

}  // namespace

// The order of the tests is the rule. A first word that asks for help or the version wins over any
// later mistake, so "/H --x" shows the help screen, while "--quiet /H --x" fails on the refused
// option before /H is looked at.
CommandOutcome DecideCommandOutcome(const CommandWords& words) {
  if (words.firstWordIsHelpSwitch) return CommandOutcome::kHelpScreen;
  if (words.firstWordOption >= 0 &&
      kOptionRows[words.firstWordOption].place == OptionPlace::kFirstWord) {
    return kOptionRows[words.firstWordOption].outcome;
  }
  if (words.refusedOptions > 0) return CommandOutcome::kWrongParameters;
  int dryRun = -1;
  if (int given = OnlyWordsGiven(words, &dryRun); given > 0) {
    // Output options do not count against a dry run: "--check --quiet" has given 1 and count 0.
    // "--check --json" has given 2 and is refused.
    bool alone = given == 1 && words.count == 0;
    return alone ? kOptionRows[dryRun].outcome : CommandOutcome::kWrongParameters;
  }
  bool append = words.count > 0 && IsAppendSwitch(words.first);
  // Has to stand before the test for a single plain word, which would call the /H of "--quiet /H"
  // a wrong parameter.
  if (words.count > 0 && IsHelpSwitch(words.first)) return CommandOutcome::kHelpScreen;
  if (words.count == 1 && !append) return CommandOutcome::kWrongParameters;
  if (words.count > 2) return CommandOutcome::kTooManyParameters;
  if (words.count == 1) return CommandOutcome::kMissingBulletinName;
  // Only append mode reserves the names: "/A Temp1" is refused, but "One Temp1" is a normal run.
  if (append && IsTemporaryBulletinName(words.second)) return CommandOutcome::kReservedBulletinName;
  return append ? CommandOutcome::kAppendRun : CommandOutcome::kNormalRun;
}

// Follows the order of DecideCommandOutcome, so the words named belong to the test that refused
// them. The last case is a single stray plain word, which is words.first.
std::string_view RefusedWords(const CommandWords& words) {
  if (words.refusedOptions > 0) return words.refused;
  int dryRun = -1;
  if (OnlyWordsGiven(words, &dryRun) > 0) return words.standing;
  return words.first;
}

bool AnswersOnStandardOutput(CommandOutcome outcome) {
  return outcome == CommandOutcome::kUsageText || outcome == CommandOutcome::kVersionLine;
}

bool IsDryRun(CommandOutcome outcome) {
  return outcome == CommandOutcome::kCheckRun || outcome == CommandOutcome::kJsonRun;
}

bool ReadsConfigFile(const CommandWords& words) {
  CommandOutcome outcome = DecideCommandOutcome(words);
  if (outcome == CommandOutcome::kHelpScreen || AnswersOnStandardOutput(outcome)) return false;
  // The outcome alone does not tell append mode: "/A --check" is a wrong parameter, yet its first
  // plain word is /A and the file is not read.
  return !(words.count > 0 && IsAppendSwitch(words.first));
}

}  // namespace vantor
