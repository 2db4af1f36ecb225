// VANTOR.CFG: the input is the file. It is fed to the reader in blocks
// whose sizes come from the input's own first byte, which also says
// whether the run keeps a history (and so reads the trends bulletin's
// line), and its lines must be the same as when the file is fed whole, and
// the same as an independent reading of the line rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/config_lines.h"

namespace {

// A UTF-8 byte-order mark at the start is passed over; CR ends a line and
// takes one LF after it along, a lone LF ends a line; byte 26 ends the
// file; a line keeps 255 bytes; the lines wanted at most, the rest empty.
constexpr int kLines = vantor::kConfigLineCount;
void ExpectedLines(std::string_view file, int wanted, std::string lines[kLines + 1]) {
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  int line = 1;
  for (std::size_t i = 0; i < file.size() && line <= wanted; ++i) {
    char c = file[i];
    if (c == 26) break;
    if (c == 13) {
      ++line;
      if (i + 1 < file.size() && file[i + 1] == 10) ++i;
    } else if (c == 10) {
      ++line;
    } else if (lines[line].size() < 255) {
      lines[line] += c;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t blockSize = data[0] % 64 + 1;
  int wanted = (data[0] & 0x40) != 0 ? kLines : vantor::kConfigLinesWithoutHistory;
  std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

  vantor::ConfigLines whole;
  whole.wanted = wanted;
  vantor::FeedConfigBytes(whole, file);
  vantor::EndConfigBytes(whole);

  vantor::ConfigLines inBlocks;
  inBlocks.wanted = wanted;
  for (std::size_t at = 0; at < file.size() && !vantor::ConfigComplete(inBlocks); at += blockSize)
    vantor::FeedConfigBytes(inBlocks, file.substr(at, blockSize));
  vantor::EndConfigBytes(inBlocks);

  std::string expected[kLines + 1];
  ExpectedLines(file, wanted, expected);
  FUZZ_CHECK(whole.byteOrderMark == (file.substr(0, 3) == "\xEF\xBB\xBF"));
  FUZZ_CHECK(inBlocks.byteOrderMark == whole.byteOrderMark);
  for (int line = 1; line <= kLines; ++line) {
    FUZZ_CHECK(whole.lines[line].View() == expected[line]);
    FUZZ_CHECK(inBlocks.lines[line].View() == expected[line]);
  }
  return 0;
}
