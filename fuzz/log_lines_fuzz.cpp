// The callers log, read as the scan reads it: the input is the log, after
// two bytes that choose the size of the blocks it is read in and the way
// they are marked, and the byte that fills the buffer around each block.
// The scan's line count and its 84 counters must be those of an
// independent reading of the line rules and 84 plain substring tests on
// each retained line, upper-cased and cut at its first byte 0. After every
// block, the lines counted (the number the screen shows once a block) must
// be exactly those whose end is known from the bytes read so far. The
// buffer outside the block, its slack and the room in front of it (the
// carried line, the CR before it, the bytes a key inside its keyword reads
// back) is poisoned, so a read past them is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "keyword_oracle.h"
#include "log/block_scan.h"
#include "log/keyword_table_build.h"
#include "log/keywords.h"
#include "marking_ways.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VANTOR_POISON(at, size) __asan_poison_memory_region((at), (size))
#define VANTOR_UNPOISON(at, size) __asan_unpoison_memory_region((at), (size))
#endif
#endif
#ifndef VANTOR_POISON
#define VANTOR_POISON(at, size) ((void)(at), (void)(size))
#define VANTOR_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace {

struct Expected {
  std::int64_t lines = 0;
  std::int64_t counts[vantor::kKeywordCount + 1] = {};
  std::size_t ctrlZ = 0;  // where the log ends: its size or its first Ctrl-Z
};

// The plain count, and where the log ends: its size or its first Ctrl-Z.
Expected ExpectedFigures(std::string_view log) {
  vantor::test::PlainFigures plain = vantor::test::CountByPlainTests(log);
  Expected expected;
  expected.lines = plain.lines;
  for (int k = 1; k <= vantor::kKeywordCount; ++k) expected.counts[k] = plain.counts[k];
  std::size_t ctrlZ = log.find('\x1a');
  expected.ctrlZ = ctrlZ == std::string_view::npos ? log.size() : ctrlZ;
  return expected;
}

// The lines whose end is known once `read` bytes before the log's end
// are read: each LF, and each CR with a byte after it that is no LF (a CR
// LF is counted at its LF).
std::int64_t KnownLines(std::string_view log, std::size_t read) {
  std::int64_t lines = 0;
  for (std::size_t i = 0; i < read; ++i) {
    lines += log[i] == 10 || (log[i] == 13 && i + 1 < read && log[i + 1] != 10);
  }
  return lines;
}

vantor::LogScan scan;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t blockSize = (data[0] | (data[1] << 8)) % 512 + 1;
  using vantor::test::MarkingWay;
  MarkingWay way = vantor::test::kMarkingWays[(data[1] >> 6) % 3];
  if (!vantor::test::ProcessorHas(way)) way = MarkingWay::kPortable;
  char fill = static_cast<char>(data[2]);
  std::string_view log(reinterpret_cast<const char*>(data + 3), size - 3);
  Expected expected = ExpectedFigures(log);

  vantor::ResetLogScan(scan);
  std::memset(scan.buffer, fill, sizeof scan.buffer);
  for (std::size_t at = 0; at < log.size() && !scan.ended; at += blockSize) {
    std::size_t count = log.size() - at < blockSize ? log.size() - at : blockSize;
    std::memcpy(vantor::ReadArea(scan), log.data() + at, count);
    // In front of the block the scan may write the carried line and a CR
    // before it, and read back as far as a key stands inside its keyword.
    char* start = vantor::ReadArea(scan) -
                  (vantor::kRetainedLineLength + 2 + vantor::keyword_tables::kLongestKeyOffset);
    char* stop = vantor::ReadArea(scan) + count + vantor::kScanSlack;
    char* bufferEnd = scan.buffer + sizeof scan.buffer;
    VANTOR_POISON(scan.buffer, static_cast<std::size_t>(start - scan.buffer));
    VANTOR_POISON(stop, static_cast<std::size_t>(bufferEnd - stop));
    vantor::test::ScanReadBlock(scan, count, way);
    VANTOR_UNPOISON(scan.buffer, sizeof scan.buffer);
    if (scan.ended) {
      FUZZ_CHECK(at + count > expected.ctrlZ);
      FUZZ_CHECK(scan.lines == expected.lines);
    } else {
      FUZZ_CHECK(scan.lines == KnownLines(log, at + count));
    }
  }
  vantor::test::FinishLogScan(scan, way);
  FUZZ_CHECK(scan.lines == expected.lines);
  FUZZ_CHECK(scan.ctrlZAt ==
             (expected.ctrlZ == log.size() ? -1 : static_cast<std::int64_t>(expected.ctrlZ)));
  std::int64_t counts[vantor::kKeywordCount + 1] = {};
  vantor::AddTally(scan.tally, counts);
  for (int k = 1; k <= vantor::kKeywordCount; ++k) FUZZ_CHECK(counts[k] == expected.counts[k]);
  return 0;
}
