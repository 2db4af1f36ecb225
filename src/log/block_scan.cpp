#include "log/block_scan.h"

#include <bit>
#include <cstring>

#include "base/dos_lines.h"
#include "log/keyword_lookup.h"
#include "log/keyword_table_build.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VANTOR_HAS_X86_VECTORS 1
#endif

namespace vantor {

// In front of a block: the carried line (79 bytes and its CR), the CR put
// before the block, and the bytes a key inside its keyword reads back.
static_assert(kCarryRoom >= kRetainedLineLength + 2 + keyword_tables::kLongestKeyOffset);

// No keyword holds a line end's byte, so no keyword found runs over one.
static_assert([] {
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (EventKeyword(k).find_first_of("\r\n") != std::string_view::npos) return false;
  }
  return true;
}());

namespace {

// The number of bits set, without the library call that std::popcount
// becomes for processors that may lack the instruction.
inline unsigned CountBitsPortably(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555u;
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((bits * 0x0101010101010101u) >> 56);
}

// Where the lines of a block end.
struct BlockLines {
  std::size_t lines = 0;  // lines that end in the block
  std::size_t rest = 0;   // where the first line that does not end in it begins
  std::size_t end = 0;    // the block's end: its size, or its first Ctrl-Z
  bool ended = false;     // the block holds a Ctrl-Z
};

// The scan loop once for every way. The x86 ways are compiled for their
// own instructions here only, and run only where the processor has them;
// the program itself is built for the plain instruction set. The three
// ways stand in this one unit, each in a target region, and not in files
// built with -mavx2: such a file would hold AVX2 copies of the inline
// functions it shares with the rest of the program (the library's and
// this project's), and the linker keeps one copy of each for every
// caller, so an older processor could reach AVX2 code outside the checked
// path. A target region gives its own instructions to its own functions
// only.

namespace portable {
struct Lanes {
  static constexpr bool kVector = false;
  static unsigned Count(std::uint64_t bits) { return CountBitsPortably(bits); }
  static bool TextAt(const char* at, unsigned k) {
    return keyword_tables::KeywordTextAt(keyword_tables::kFinder, at, k);
  }
};
#include "log/block_scan_loop.inc"
}  // namespace portable

#ifdef VANTOR_HAS_X86_VECTORS

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif
namespace sixteen {
struct Lanes {
  static constexpr bool kVector = true;
  static constexpr std::size_t kWidth = 16;
  using Reg = __m128i;
  static Reg Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
  static Reg Table(const std::uint8_t* table) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
  }
  static Reg Splat(char c) { return _mm_set1_epi8(c); }
  static Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
  static Reg Or(Reg a, Reg b) { return _mm_or_si128(a, b); }
  static Reg AndNot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }  // b without a
  static Reg Equal(Reg a, Reg b) { return _mm_cmpeq_epi8(a, b); }
  static Reg HighNibbles(Reg a) { return _mm_srli_epi16(a, 4); }
  static Reg Shuffle(Reg table, Reg index) { return _mm_shuffle_epi8(table, index); }
  static std::uint64_t Bits(Reg a) { return static_cast<unsigned>(_mm_movemask_epi8(a)) & 0xFFFFu; }
  // Processors with SSSE3 but not AVX2 may lack the bit-count instruction.
  static unsigned Count(std::uint64_t bits) { return CountBitsPortably(bits); }
  static bool TextAt(const char* at, unsigned k) {
    return keyword_tables::KeywordTextAt(keyword_tables::kFinder, at, k);
  }
};
#include "log/block_scan_loop.inc"
}  // namespace sixteen
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif
namespace thirtyTwo {
struct Lanes {
  static constexpr bool kVector = true;
  static constexpr std::size_t kWidth = 32;
  using Reg = __m256i;
  static Reg Load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  // The byte shuffle works within each 16-byte half, so the tables stand
  // in both.
  static Reg Table(const std::uint8_t* table) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
  }
  static Reg Splat(char c) { return _mm256_set1_epi8(c); }
  static Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  static Reg Or(Reg a, Reg b) { return _mm256_or_si256(a, b); }
  static Reg AndNot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }  // b without a
  static Reg Equal(Reg a, Reg b) { return _mm256_cmpeq_epi8(a, b); }
  static Reg HighNibbles(Reg a) { return _mm256_srli_epi16(a, 4); }
  static Reg Shuffle(Reg table, Reg index) { return _mm256_shuffle_epi8(table, index); }
  static std::uint64_t Bits(Reg a) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(a)); }
  static unsigned Count(std::uint64_t bits) { return static_cast<unsigned>(std::popcount(bits)); }
  // The keyword's 32 bytes, each ORed with its fold byte, against its text
  // (either case of a letter matches, and the bytes past its end always).
  static bool TextAt(const char* at, unsigned k) {
    Reg bytes = Load(at);
    Reg fold =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(keyword_tables::kFinder.foldBytes[k]));
    Reg text =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(keyword_tables::kFinder.textBytes[k]));
    Reg difference = _mm256_xor_si256(Or(bytes, fold), text);
    return _mm256_testz_si256(difference, difference) != 0;
  }
};
#include "log/block_scan_loop.inc"
}  // namespace thirtyTwo
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // VANTOR_HAS_X86_VECTORS

// The ways of marking a block, each named by the bytes it marks a step.
enum class MarkingWay : int { kThirtyTwoBytes = 32, kSixteenBytes = 16, kPortable = 1 };

// The one probe of the processor, made once.
MarkingWay ProbeProcessor() {
#ifdef VANTOR_HAS_X86_VECTORS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt")) {
    return MarkingWay::kThirtyTwoBytes;
  }
  if (__builtin_cpu_supports("ssse3")) return MarkingWay::kSixteenBytes;
#endif
  return MarkingWay::kPortable;
}

// The widest way this processor can take.
const MarkingWay kProcessorWay = ProbeProcessor();

bool ProcessorHas(MarkingWay way) {
  return way == MarkingWay::kPortable ||
         (way == MarkingWay::kSixteenBytes && kProcessorWay != MarkingWay::kPortable) ||
         kProcessorWay == MarkingWay::kThirtyTwoBytes;
}

// The way that marks `bytesAStep` bytes a step (32, 16 or 1), or the
// processor's own where the processor lacks that way.
MarkingWay WayMarking(int bytesAStep) {
  MarkingWay way = static_cast<MarkingWay>(bytesAStep);
  bool known = way == MarkingWay::kThirtyTwoBytes || way == MarkingWay::kSixteenBytes ||
               way == MarkingWay::kPortable;
  return known && ProcessorHas(way) ? way : kProcessorWay;
}

BlockLines ScanBlock(char* bytes, std::size_t count, bool final, MarkingWay way, LogScan& scan) {
#ifdef VANTOR_HAS_X86_VECTORS
  if (way == MarkingWay::kThirtyTwoBytes) {
    return thirtyTwo::ScanBlockWith<thirtyTwo::Lanes>(bytes, count, final, scan.marks, scan.tally);
  }
  if (way == MarkingWay::kSixteenBytes) {
    return sixteen::ScanBlockWith<sixteen::Lanes>(bytes, count, final, scan.marks, scan.tally);
  }
#endif
  (void)way;
  return portable::ScanBlockWith<portable::Lanes>(bytes, count, final, scan.marks, scan.tally);
}

// Carries the unfinished line of a block, bytes [rest, end), into the
// next: it is put just before ReadArea(), in front of the next block, and
// taken there like any other line of a block. Only what the line keeps
// is carried: at most its first 79 bytes, and the CR that ends it when
// that is the block's last byte (whether an LF follows, in the next
// block, is not known yet). No other CR or LF is in it: before the
// block's last byte each LF ends a line, and each CR ends one or is
// followed by the LF that does.
void CarryRest(LogScan& scan, const char* bytes, std::size_t rest, std::size_t end) {
  std::size_t length = end - rest;
  bool withReturn = length != 0 && bytes[end - 1] == kCarriageReturn;
  std::size_t text = length - withReturn;
  if (text > kRetainedLineLength) text = kRetainedLineLength;
  scan.carried = text + withReturn;
  char* to = ReadArea(scan) - scan.carried;
  std::memmove(to, bytes + rest, text);
  if (withReturn) to[text] = kCarriageReturn;
}

void FinishLogScanIn(LogScan& scan, MarkingWay way) {
  if (scan.ended && scan.carried == 0) return;
  scan.ended = true;
  if (scan.carried == 0) return;
  // The last line, in a block of its own; a CR is put after it when it
  // has none, so that it ends at a line end as every line of a block does.
  char* bytes = ReadArea(scan) - scan.carried;
  std::size_t count = scan.carried;
  if (bytes[count - 1] != kCarriageReturn) bytes[count++] = kCarriageReturn;
  scan.carried = 0;
  BlockLines taken = ScanBlock(bytes, count, true, way, scan);
  scan.lines += static_cast<std::int64_t>(taken.lines);
}

// The carried line comes from earlier blocks and holds no Ctrl-Z, so a
// Ctrl-Z of the block stands in the bytes just read.
void ScanReadBlockIn(LogScan& scan, std::size_t got, MarkingWay way) {
  if (scan.ended || got == 0) return;
  std::size_t carried = scan.carried;
  char* bytes = ReadArea(scan) - carried;
  BlockLines taken = ScanBlock(bytes, carried + got, false, way, scan);
  scan.lines += static_cast<std::int64_t>(taken.lines);
  if (taken.ended) scan.ctrlZAt = scan.bytesRead + static_cast<std::int64_t>(taken.end - carried);
  scan.bytesRead += static_cast<std::int64_t>(got);
  CarryRest(scan, bytes, taken.rest, taken.end);
  if (taken.ended) FinishLogScanIn(scan, way);
}

}  // namespace

void ResetLogScan(LogScan& scan) {
  scan.carried = 0;
  scan.ended = false;
  scan.lines = 0;
  scan.bytesRead = 0;
  scan.ctrlZAt = -1;
  scan.tally = KeywordTally{};
}

void ScanReadBlock(LogScan& scan, std::size_t got) { ScanReadBlockIn(scan, got, kProcessorWay); }

void FinishLogScan(LogScan& scan) { FinishLogScanIn(scan, kProcessorWay); }

// Zero bytes only lengthen the line they are in. After the first of them
// that line's end is known not to be a CR just before them, and once it
// holds 79 bytes it keeps no more: from 80 zeros on, the state of the scan
// is the same however many follow, so only so many are scanned.
void ScanZeroBytes(LogScan& scan, std::uint64_t count) {
  constexpr std::size_t kTaken = kRetainedLineLength + 1;
  std::size_t taken = count < kTaken ? static_cast<std::size_t>(count) : kTaken;
  std::memset(ReadArea(scan), 0, taken);
  ScanReadBlock(scan, taken);
  // The zeros past those taken are bytes of the log all the same.
  scan.bytesRead += static_cast<std::int64_t>(count - taken);
}

// The scan in a way of the caller's choosing, for the tests, the fuzz
// target and the benchmark that compare the ways (tests/marking_ways.h
// declares these).
bool ProcessorMarks(int bytesAStep) {
  return WayMarking(bytesAStep) == static_cast<MarkingWay>(bytesAStep);
}

void ScanReadBlockMarking(LogScan& scan, std::size_t got, int bytesAStep) {
  ScanReadBlockIn(scan, got, WayMarking(bytesAStep));
}

void FinishLogScanMarking(LogScan& scan, int bytesAStep) {
  FinishLogScanIn(scan, WayMarking(bytesAStep));
}

void AddTally(const KeywordTally& tally, std::int64_t* counters) {
  for (int k = 1; k <= kKeywordCount; ++k) counters[k] += tally.counts[k];
}

}  // namespace vantor
