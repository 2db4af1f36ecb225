// The history file: the input is a block size byte, then the file. Read in
// blocks of that size it must give what it gives read whole. A file that
// the reader takes is in the one form of its lines, so the history written
// again is the file itself, less the oldest lines beyond the dates kept,
// and it reads back as the same history. A file that it refuses names a
// line of the file and leaves no history.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "history/history_file.h"
#include "history_fuzz_checks.h"

namespace {

using vantor::fuzz::SameFault;
using vantor::fuzz::Written;

vantor::History whole;
vantor::History inBlocks;
vantor::History again;

bool SameHistory(const vantor::History& a, const vantor::History& b) {
  if (a.count != b.count) return false;
  for (std::size_t i = 0; i < a.count; ++i) {
    if (!(a.records[i] == b.records[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t blockSize = data[0] % 128 + 1;
  std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

  vantor::HistoryFileFault fault = vantor::ReadHistoryBytes(whole, file);

  vantor::HistoryReading reading;
  vantor::StartHistoryReading(reading, inBlocks);
  for (std::size_t at = 0; at < file.size(); at += blockSize) {
    vantor::FeedHistoryBytes(reading, inBlocks, file.substr(at, blockSize));
  }
  FUZZ_CHECK(SameFault(vantor::FinishHistoryReading(reading, inBlocks), fault));
  FUZZ_CHECK(SameHistory(whole, inBlocks));

  std::size_t lines = 0;
  for (char byte : file) lines += byte == '\n';
  if (fault.line != 0) {
    FUZZ_CHECK(fault.line >= 1 && static_cast<std::size_t>(fault.line) <= lines + 1);
    FUZZ_CHECK(whole.count == 0);
    FUZZ_CHECK(!DescribeHistoryFileFault(fault).Empty());
    return 0;
  }

  FUZZ_CHECK(file.empty() || file.back() == '\n');
  std::size_t dropped = 0;
  for (std::size_t i = vantor::kHistoryDatesKept; i < lines; ++i) {
    dropped = file.find('\n', dropped) + 1;
  }
  std::size_t kept = lines < vantor::kHistoryDatesKept ? lines : vantor::kHistoryDatesKept;
  FUZZ_CHECK(whole.count == kept);
  for (std::size_t i = 0; i < whole.count; ++i) FUZZ_CHECK(vantor::IsRecordable(whole.records[i]));
  std::string written = Written(whole, blockSize * 16);
  FUZZ_CHECK(written == file.substr(dropped));
  FUZZ_CHECK(vantor::ReadHistoryBytes(again, written).line == 0);
  FUZZ_CHECK(SameHistory(whole, again));
  return 0;
}
