#include "log/keyword_finder.h"

#include <bit>
#include <cstring>

namespace vantor {

namespace {

// Every keyword is at least four bytes long, so each line position is first
// tested by the four bytes starting there: a hash of them picks the one group
// of keywords that begin with exactly those bytes, if any. Only then are the
// rest of that group's keywords compared.
constexpr std::size_t kKeyLength = 4;
constexpr int kSlotBits = 12;
constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;

struct KeywordGroup {
  std::uint32_t key = 0;    // the four first bytes, as the line's bytes load
  std::uint8_t common = 0;  // length of the prefix every member shares
  std::uint8_t first = 0;   // into `members`
  std::uint8_t count = 0;
};

struct FinderTables {
  std::uint32_t multiplier = 0;
  std::uint8_t slots[kSlotCount] = {};  // group number plus 1; 0 for none
  KeywordGroup groups[kKeywordCount] = {};
  std::uint8_t members[kKeywordCount] = {};  // keyword indices, grouped
  int groupCount = 0;
};

constexpr std::uint32_t KeyOf(std::string_view bytes) {
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < kKeyLength; ++i) {
    int shift = std::endian::native == std::endian::little ? 8 * static_cast<int>(i)
                                                           : 8 * static_cast<int>(3 - i);
    key |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << shift;
  }
  return key;
}

constexpr std::size_t SlotOf(std::uint32_t key, std::uint32_t multiplier) {
  return static_cast<std::uint32_t>(key * multiplier) >> (32 - kSlotBits);
}

constexpr std::size_t CommonLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// Groups the keywords by their first four bytes and finds a multiplier
// under which no two groups share a slot.
constexpr FinderTables BuildFinderTables() {
  FinderTables tables;
  int groupOf[kKeywordCount + 1] = {};
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::uint32_t key = KeyOf(EventKeyword(k));
    int g = 0;
    while (g < tables.groupCount && tables.groups[g].key != key) ++g;
    if (g == tables.groupCount) {
      tables.groups[g].key = key;
      tables.groups[g].common = static_cast<std::uint8_t>(EventKeyword(k).size());
      ++tables.groupCount;
    }
    groupOf[k] = g;
  }
  int next = 0;
  for (int g = 0; g < tables.groupCount; ++g) {
    KeywordGroup& group = tables.groups[g];
    group.first = static_cast<std::uint8_t>(next);
    for (int k = 1; k <= kKeywordCount; ++k) {
      if (groupOf[k] != g) continue;
      std::string_view keyword = EventKeyword(k);
      std::string_view firstMember = EventKeyword(tables.members[group.first]);
      if (group.count != 0) {
        std::size_t common = CommonLength(firstMember, keyword);
        if (common < group.common) group.common = static_cast<std::uint8_t>(common);
      }
      tables.members[next++] = static_cast<std::uint8_t>(k);
      ++group.count;
    }
  }
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 0x3C6EF372u) {
    bool taken[kSlotCount] = {};
    bool clash = false;
    for (int g = 0; g < tables.groupCount && !clash; ++g) {
      std::size_t slot = SlotOf(tables.groups[g].key, multiplier | 1u);
      clash = taken[slot];
      taken[slot] = true;
    }
    if (clash) continue;
    tables.multiplier = multiplier | 1u;
    break;
  }
  for (int g = 0; g < tables.groupCount; ++g) {
    tables.slots[SlotOf(tables.groups[g].key, tables.multiplier)] =
        static_cast<std::uint8_t>(g + 1);
  }
  return tables;
}

constexpr FinderTables kFinder = BuildFinderTables();

inline bool SameBytes(const char* a, const char* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The members of `group` that start at `at`, with `left` bytes of text from
// there; the four key bytes are known to match.
void MatchGroup(const KeywordGroup& group, const char* at, std::size_t left, KeywordSet& found) {
  // Every member is at least as long as the shared prefix.
  if (left < group.common) return;
  std::string_view firstMember = EventKeyword(kFinder.members[group.first]);
  if (!SameBytes(at + kKeyLength, firstMember.data() + kKeyLength, group.common - kKeyLength)) {
    return;
  }
  for (int m = group.first; m < group.first + group.count; ++m) {
    int k = kFinder.members[m];
    std::string_view keyword = EventKeyword(k);
    if (keyword.size() > left) continue;
    if (!SameBytes(at + group.common, keyword.data() + group.common,
                   keyword.size() - group.common)) {
      continue;
    }
    found.words[k >> 6] |= std::uint64_t{1} << (k & 63);
  }
}

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Small letters to capitals in eight bytes at once; bytes of 128 and above
// stay as they are.
inline std::uint64_t UpperCaseWord(std::uint64_t word) {
  std::uint64_t ascii = ~word & kHighBits;
  std::uint64_t low = word & ~kHighBits;
  std::uint64_t fromA = low + (0x80 - 'a') * kOnes;      // high bit set where low >= 'a'
  std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;  // high bit set where low > 'z'
  std::uint64_t small = fromA & ~pastZ & ascii;
  return word ^ (small >> 2);  // 0x80 >> 2 is the case bit 0x20
}

}  // namespace

std::size_t MakeSearchText(std::string_view line, char* text) {
  std::size_t length = line.size() < kRetainedLineLength ? line.size() : kRetainedLineLength;
  std::memcpy(text, line.data(), length);
  std::memset(text + length, 0, kSearchTextCapacity - kRetainedLineLength);
  if constexpr (std::endian::native == std::endian::little) {
    for (std::size_t i = 0; i < length; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text + i, 8);
      std::uint64_t zeros = (word - kOnes) & ~word & kHighBits;
      word = UpperCaseWord(word);
      std::memcpy(text + i, &word, 8);
      if (zeros != 0) {
        // The lowest flagged byte is the first byte 0 (the padding included).
        std::size_t end = i + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
        return end < length ? end : length;
      }
    }
    return length;
  } else {
    for (std::size_t i = 0; i < length; ++i) {
      if (text[i] == 0) return i;
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    return length;
  }
}

KeywordSet FindKeywords(const char* text, std::size_t length) {
  KeywordSet found;
  for (std::size_t i = 0; i + kKeyLength <= length; ++i) {
    std::uint32_t key;
    std::memcpy(&key, text + i, kKeyLength);
    unsigned slot = kFinder.slots[SlotOf(key, kFinder.multiplier)];
    if (slot == 0) continue;
    const KeywordGroup& group = kFinder.groups[slot - 1];
    if (group.key != key) continue;
    MatchGroup(group, text + i, length - i, found);
  }
  return found;
}

void AddToCounters(const KeywordSet& found, std::int64_t* counters) {
  for (int w = 0; w < 2; ++w) {
    for (std::uint64_t bits = found.words[w]; bits != 0; bits &= bits - 1) {
      ++counters[64 * w + std::countr_zero(bits)];
    }
  }
}

}  // namespace vantor
