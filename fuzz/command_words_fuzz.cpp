// The command line: the input is a list of arguments separated by NUL bytes
// (no argument can hold one). The words found must be those of an
// independent split of all arguments joined by blanks, and the outcome the
// one the table of command lines gives for them.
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

// Bytes 0 to 32 all separate words. The cast matters where char is signed: without it, bytes from
// 128 up would be negative and count as blanks.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 32) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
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

// The outcome table, row by row.
CommandOutcome ExpectedOutcome(const std::vector<std::string>& words) {
  // The order of the tests decides: a help, usage or version word in first place wins whatever
  // follows it.
  std::size_t p = words.size();
  bool help = p > 0 && (words[0] == "/H" || words[0] == "/h");
  bool append = p > 0 && (words[0] == "/A" || words[0] == "/a");
  if (help) return CommandOutcome::kHelpScreen;
  if (p > 0 && words[0] == "--help") return CommandOutcome::kUsageText;
  if (p > 0 && words[0] == "--version") return CommandOutcome::kVersionLine;
  // The dry runs' words stand alone or are wrong parameters.
  if (p == 1 && words[0] == "--check") return CommandOutcome::kCheckRun;
  if (p == 1 && words[0] == "--json") return CommandOutcome::kJsonRun;
  // Position 0 makes this a prefix test. It comes before the counts, so "a b --x" gives wrong
  // parameters, not too many.
  for (const std::string& word : words)
    if (word.rfind("--", 0) == 0) return CommandOutcome::kWrongParameters;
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
  std::string joined;
  std::size_t start = 0;
  // The bound is inclusive, so empty input still gives one empty argument, and so does a NUL at
  // the end. The last pass sets start to size + 1, which ends the loop.
  while (start <= input.size()) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view argument = input.substr(start, end - start);
    vantor::AppendCommandWords(words, argument);
    // The blank keeps arguments apart: "a", NUL, "b" becomes "a b ", two words and not "ab".
    joined.append(argument).push_back(' ');
    start = end + 1;
  }

  std::vector<std::string> expected = SplitWords(joined);
  // The count covers every word, though only the first two have their text compared, each cut to
  // 255 bytes.
  FUZZ_CHECK(words.count == static_cast<int>(expected.size()));
  if (!expected.empty())
    FUZZ_CHECK(words.first.View() == std::string_view(expected[0]).substr(0, 255));
  if (expected.size() > 1)
    FUZZ_CHECK(words.second.View() == std::string_view(expected[1]).substr(0, 255));

  CommandOutcome outcome = vantor::DecideCommandOutcome(words);
  FUZZ_CHECK(outcome == ExpectedOutcome(expected));
  // The outcome alone does not settle this: "/A --x" and "x --x" both give wrong parameters, but
  // only the second reads the config file.
  bool readsConfig = outcome != CommandOutcome::kHelpScreen &&
                     outcome != CommandOutcome::kUsageText &&
                     outcome != CommandOutcome::kVersionLine &&
                     !(words.count > 0 && vantor::IsAppendSwitch(words.first));
  FUZZ_CHECK(vantor::ReadsConfigFile(words) == readsConfig);
  return 0;
}
