// The command line: the input is a list of arguments separated by NUL bytes
// (no argument can hold one). The plain words found must be those of an
// independent reading of the rules (an argument of two dashes is one option
// whole until a lone "--", every other one is split at the bytes 0 to 32),
// and the outcome the one the rules of the options and the table of
// command lines give for them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "settings/command_line.h"

namespace {

using vantor::CommandOutcome;

struct Word {
  enum Kind { kPlain, kOption, kEnd } kind;
  std::string text;
};

bool StartsWithTwoDashes(std::string_view text) { return text.substr(0, 2) == "--"; }

void AddWord(std::vector<Word>& words, bool& ended, const std::string& text) {
  if (!ended && text == "--") {
    ended = true;
    words.push_back({Word::kEnd, text});
  } else {
    words.push_back({!ended && StartsWithTwoDashes(text) ? Word::kOption : Word::kPlain, text});
  }
}

std::vector<Word> ReadWords(const std::vector<std::string_view>& arguments) {
  std::vector<Word> words;
  bool ended = false;
  for (std::string_view argument : arguments) {
    if (!ended && StartsWithTwoDashes(argument)) {
      AddWord(words, ended, std::string(argument));
      continue;
    }
    std::string word;
    for (char c : argument) {
      if (static_cast<unsigned char>(c) <= 32) {
        if (!word.empty()) AddWord(words, ended, word);
        word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) AddWord(words, ended, word);
  }
  return words;
}

// Compares without regard to ASCII case, and only the whole name matches: "TEMP1" is reserved,
// "temp1.x" is not.
bool IsTemporaryName(const std::string& name) {
  static const char* const kNames[] = {"temp1", "temp2", "temp3", "temp4"};
  std::string lower;
  for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  for (const char* reserved : kNames)
    if (lower == reserved) return true;
  return false;
}

// NAME=VALUE with a value that is not empty and holds no byte below 32.
bool IsValueOption(const std::string& option, const std::string& name) {
  if (option.size() <= name.size() + 1 || option.compare(0, name.size() + 1, name + "=") != 0)
    return false;
  for (std::size_t i = name.size() + 1; i < option.size(); ++i) {
    if (static_cast<unsigned char>(option[i]) < 32) return false;
  }
  return true;
}

// The options first, then the outcome table, row by row, over the plain
// words.
CommandOutcome ExpectedOutcome(const std::vector<Word>& all,
                               const std::vector<std::string>& words) {
  if (!all.empty() && all[0].kind == Word::kPlain && (all[0].text == "/H" || all[0].text == "/h"))
    return CommandOutcome::kHelpScreen;
  if (!all.empty() && all[0].kind == Word::kOption && all[0].text == "--help")
    return CommandOutcome::kUsageText;
  if (!all.empty() && all[0].kind == Word::kOption && all[0].text == "--version")
    return CommandOutcome::kVersionLine;
  int check = 0, json = 0, quiet = 0, history = 0, html = 0, metrics = 0, noHostCodes = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].kind != Word::kOption) continue;
    const std::string& option = all[i].text;
    if (option == "--check") {
      ++check;
    } else if (option == "--json") {
      ++json;
    } else if (option == "--quiet") {
      ++quiet;
    } else if (option == "--no-host-codes") {
      ++noHostCodes;
    } else if (IsValueOption(option, "--history")) {
      ++history;
    } else if (IsValueOption(option, "--html")) {
      ++html;
    } else if (IsValueOption(option, "--metrics")) {
      ++metrics;
    } else {
      // unknown, a value that no file can have, or --help and --version not first
      return CommandOutcome::kWrongParameters;
    }
  }
  if (check > 1 || json > 1 || quiet > 1 || history > 1 || html > 1 || metrics > 1 ||
      noHostCodes > 1)
    return CommandOutcome::kWrongParameters;
  if (check + json > 0) {
    if (check + json > 1 || !words.empty()) return CommandOutcome::kWrongParameters;
    return check ? CommandOutcome::kCheckRun : CommandOutcome::kJsonRun;
  }
  std::size_t p = words.size();
  bool help = p > 0 && (words[0] == "/H" || words[0] == "/h");
  bool append = p > 0 && (words[0] == "/A" || words[0] == "/a");
  if (help) return CommandOutcome::kHelpScreen;
  if (p == 0) return CommandOutcome::kNormalRun;
  if (p == 1)
    return append ? CommandOutcome::kMissingBulletinName : CommandOutcome::kWrongParameters;
  if (p >= 3) return CommandOutcome::kTooManyParameters;
  if (!append) return CommandOutcome::kNormalRun;
  return IsTemporaryName(words[1]) ? CommandOutcome::kReservedBulletinName
                                   : CommandOutcome::kAppendRun;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  vantor::CommandWords words;
  std::vector<std::string_view> arguments;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view argument = input.substr(start, end - start);
    vantor::AppendCommandWords(words, argument);
    arguments.push_back(argument);
    start = end + 1;
  }

  std::vector<Word> all = ReadWords(arguments);
  std::vector<std::string> expected;
  for (const Word& word : all)
    if (word.kind == Word::kPlain) expected.push_back(word.text);
  FUZZ_CHECK(words.words == static_cast<int>(all.size()));
  FUZZ_CHECK(words.count == static_cast<int>(expected.size()));
  if (!expected.empty())
    FUZZ_CHECK(words.first.View() == std::string_view(expected[0]).substr(0, 255));
  if (expected.size() > 1)
    FUZZ_CHECK(words.second.View() == std::string_view(expected[1]).substr(0, 255));

  CommandOutcome outcome = vantor::DecideCommandOutcome(words);
  FUZZ_CHECK(outcome == ExpectedOutcome(all, expected));
  bool readsConfig = outcome != CommandOutcome::kHelpScreen &&
                     outcome != CommandOutcome::kUsageText &&
                     outcome != CommandOutcome::kVersionLine &&
                     !(words.count > 0 && vantor::IsAppendSwitch(words.first));
  FUZZ_CHECK(vantor::ReadsConfigFile(words) == readsConfig);
  if (outcome == CommandOutcome::kWrongParameters) FUZZ_CHECK(!vantor::RefusedWords(words).empty());
  return 0;
}
