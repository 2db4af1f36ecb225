#include "settings/command_line.h"

#include "settings/bulletin_kind.h"

namespace vantor {

namespace {

bool IsWordByte(char byte) { return static_cast<unsigned char>(byte) > 32; }

char AsciiLower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

void AppendCommandWords(CommandWords& words, std::string_view argument) {
  std::size_t at = 0;
  while (at < argument.size()) {
    while (at < argument.size() && !IsWordByte(argument[at])) ++at;
    std::size_t start = at;
    while (at < argument.size() && IsWordByte(argument[at])) ++at;
    if (at == start) break;
    std::string_view word = argument.substr(start, at - start);
    if (words.count == 0) words.first.Assign(word);
    if (words.count == 1) words.second.Assign(word);
    if (IsLongWord(word)) ++words.longWords;
    ++words.count;
  }
}

bool IsHelpSwitch(std::string_view word) { return word == "/H" || word == "/h"; }

bool IsAppendSwitch(std::string_view word) { return word == "/A" || word == "/a"; }

bool IsLongWord(std::string_view word) { return word.substr(0, 2) == "--"; }

bool IsTemporaryBulletinName(std::string_view name) {
  for (const BulletinKindRow& kind : kBulletinKinds) {
    if (EqualIgnoringAsciiCase(name, kind.temporaryName)) return true;
  }
  return false;
}

CommandOutcome DecideCommandOutcome(const CommandWords& words) {
  if (words.count > 0 && IsHelpSwitch(words.first)) return CommandOutcome::kHelpScreen;
  if (words.count > 0) {
    for (const LongWord& known : kLongWords) {
      if (words.first.View() != known.word) continue;
      return known.onlyWord && words.count > 1 ? CommandOutcome::kWrongParameters : known.outcome;
    }
  }
  if (words.longWords > 0) return CommandOutcome::kWrongParameters;
  bool append = words.count > 0 && IsAppendSwitch(words.first);
  if (words.count == 1 && !append) return CommandOutcome::kWrongParameters;
  if (words.count > 2) return CommandOutcome::kTooManyParameters;
  if (words.count == 1) return CommandOutcome::kMissingBulletinName;
  if (append && IsTemporaryBulletinName(words.second)) return CommandOutcome::kReservedBulletinName;
  return append ? CommandOutcome::kAppendRun : CommandOutcome::kNormalRun;
}

bool AnswersOnStandardOutput(CommandOutcome outcome) {
  return outcome == CommandOutcome::kUsageText || outcome == CommandOutcome::kVersionLine;
}

bool IsDryRun(CommandOutcome outcome) {
  return outcome == CommandOutcome::kCheckRun || outcome == CommandOutcome::kJsonRun;
}

bool ReadsConfigFile(const CommandWords& words) {
  if (words.count == 0) return true;
  if (AnswersOnStandardOutput(DecideCommandOutcome(words))) return false;
  return !IsHelpSwitch(words.first) && !IsAppendSwitch(words.first);
}

}  // namespace vantor
