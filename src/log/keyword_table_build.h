// The tables by which the scan finds the 84 event keywords, built at
// compile time from the keyword table and the key places and buckets of
// keyword_table_data.h. The scan's lookups in them stand in block_scan.cpp.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "log/keyword_table_data.h"
#include "log/keywords.h"

namespace vantor::keyword_tables {

// Every keyword is at least four bytes long. Each has a key: four of its
// bytes, its first four unless kKeyPlaces (keyword_table_data.h) names
// others. The keywords are grouped by their keys; a line position is a
// candidate when its four bytes, upper-cased, equal a group's key, and
// only then are that group's keywords compared, from the key's place back
// to their start.
//
// Two ways find the candidates. The vector ways test 16 or 32 positions at
// once: each group is put in one of 8 buckets, and for each of the four key
// bytes tables give, by the byte's low four bits (and for the middle two by
// its high four bits too), the buckets whose keys allow that byte there; a
// position whose four bytes leave a bucket set is checked. Small and capital letters are both
// allowed, so the line needs no upper-casing first. The portable way looks every position's four
// bytes up in the hash table below.
//
// The check has no branch that depends on the text: a hash of the four
// bytes gives a group (or none) with the place of its key in its members,
// one byte of the group's choosing gives the one member that may stand
// there, and that member is compared whole. A miss at any step ends on
// keyword 0, which never matches. Candidates come at random, so a branch
// per step would be mispredicted again and again.
constexpr std::size_t kKeyLength = 4;
constexpr int kBucketCount = 8;
// The key bytes whose high nibble is looked up as well as the low one. On
// log text and prose the high nibbles of the first and last key byte turn
// away almost nothing that the other lookups let through (letters of
// either case and digits share few low nibbles with the keys' bytes), so
// those two lookups are left out of the marking.
constexpr bool kHighNibbleChecked[kKeyLength] = {false, true, true, false};
constexpr int kSlotBits = 12;
constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;
constexpr int kPickRange = 32;             // picking bytes are folded to five bits
constexpr std::size_t kKeywordWords = 3;   // every keyword fits in 24 bytes
constexpr std::uint8_t kNeverFits = 0xFF;  // the length of keyword 0

struct KeywordGroup {
  std::uint32_t key = 0;       // the key's four bytes, as the line's bytes load
  std::uint8_t keyOffset = 0;  // where the key stands in each member
  std::uint8_t first = 0;      // into `members`
  std::uint8_t count = 0;
};

constexpr bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The vector ways' tables: by key byte j and a byte's low (and, where
// kHighNibbleChecked, high) four bits, the buckets whose keys allow that
// byte there.
struct NibbleTables {
  alignas(16) std::uint8_t lowBits[kKeyLength][16] = {};
  alignas(16) std::uint8_t highBits[kKeyLength][16] = {};
};

// Lets the key's four bytes through `bucket`, a letter in either case.
constexpr void AllowKey(NibbleTables& tables, std::string_view key, int bucket) {
  std::uint8_t bit = static_cast<std::uint8_t>(1u << bucket);
  for (std::size_t j = 0; j < kKeyLength; ++j) {
    char c = key[j];
    tables.lowBits[j][c & 15] |= bit;
    if (!kHighNibbleChecked[j]) continue;
    tables.highBits[j][(c >> 4) & 15] |= bit;
    if (IsCapital(c)) tables.highBits[j][((c | 0x20) >> 4) & 15] |= bit;
  }
}

// The buckets that let the four bytes at `at` through, as the vector ways
// find them: their byte shuffle gives no bucket for a byte with its top
// bit set.
constexpr unsigned BucketsLettingThrough(const NibbleTables& tables, const unsigned char* at) {
  unsigned buckets = 0xFF;
  for (std::size_t j = 0; j < kKeyLength; ++j) {
    buckets &= tables.lowBits[j][at[j] & 15];
    if (kHighNibbleChecked[j]) buckets &= tables.highBits[j][at[j] >> 4];
    if (at[j] >= 0x80) buckets = 0;
  }
  return buckets;
}

struct FinderTables {
  KeywordGroup groups[kKeywordCount] = {};
  std::uint8_t members[kKeywordCount] = {};  // keyword indices, grouped
  int groupCount = 0;

  NibbleTables nibbles;

  std::uint32_t multiplier = 0;
  // By hash slot: where the group's row of `byPick` begins (group number
  // plus 1, times kPickRange; 0 for none) in the low 16 bits, the offset of
  // the byte that picks its member (from the member's start) in the next 8,
  // and the key's offset in its members in the top 8, so that one load
  // gives all three with little arithmetic.
  std::uint32_t slots[kSlotCount] = {};

  // By group number plus 1 (0 for none): the offset of the picking byte,
  // and the member by that byte folded (PickIndex) in the group's row; 0
  // where none.
  std::uint8_t picks[kKeywordCount + 1] = {};
  std::uint8_t byPick[(kKeywordCount + 1) * kPickRange] = {};

  // Keyword k stands at a position when its 24 bytes, each ORed with
  // foldBits[k] (0x20 where k has a letter, 0xFF past its end), equal
  // foldedTexts[k] (the keyword in small letters, 0xFF past its end). That
  // takes either case of a letter and nothing else.
  std::uint8_t lengths[kKeywordCount + 1] = {};
  std::uint64_t foldBits[kKeywordCount + 1][kKeywordWords] = {};
  std::uint64_t foldedTexts[kKeywordCount + 1][kKeywordWords] = {};
  // The same byte by byte over 32 bytes, for a compare in one vector step.
  alignas(32) std::uint8_t foldBytes[kKeywordCount + 1][32] = {};
  alignas(32) std::uint8_t textBytes[kKeywordCount + 1][32] = {};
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

// The longest of the key places' offsets, which the scan may read before
// a line.
inline constexpr std::size_t kLongestKeyOffset = [] {
  std::size_t longest = 0;
  for (const KeyPlace& place : kKeyPlaces)
    longest = place.offset > longest ? place.offset : longest;
  return longest;
}();

constexpr std::size_t KeyOffsetOf(int k) {
  for (const KeyPlace& place : kKeyPlaces) {
    if (place.keyword == EventKeyword(k)) return place.offset;
  }
  return 0;
}

constexpr std::string_view KeyTextOf(int k) {
  return EventKeyword(k).substr(KeyOffsetOf(k), kKeyLength);
}

// The five bits by which a picking byte is looked up: the low five, which
// both cases of a letter share. Other bytes may share an index with a
// member's byte; the whole compare that follows turns them away.
constexpr unsigned PickIndex(char c) { return static_cast<unsigned char>(c) & 0x1Fu; }

// Chooses the offset of a byte at which every member of group g differs
// (by PickIndex) and indexes the members by it. A single keyword is its
// group's member whatever the byte.
constexpr void IndexByPick(FinderTables& tables, int g) {
  const KeywordGroup& group = tables.groups[g];
  const std::uint8_t* members = tables.members + group.first;
  std::uint8_t* byPick = tables.byPick + (g + 1) * kPickRange;
  if (group.count == 1) {
    for (int i = 0; i < kPickRange; ++i) byPick[i] = members[0];
    return;
  }
  std::size_t shortest = EventKeyword(members[0]).size();
  for (int i = 1; i < group.count; ++i) {
    if (EventKeyword(members[i]).size() < shortest) shortest = EventKeyword(members[i]).size();
  }
  for (std::size_t at = 0; at < shortest; ++at) {
    bool apart = true;
    for (int i = 0; i < group.count && apart; ++i) {
      for (int j = 0; j < i && apart; ++j) {
        apart = PickIndex(EventKeyword(members[i])[at]) != PickIndex(EventKeyword(members[j])[at]);
      }
    }
    if (!apart) continue;
    tables.picks[g + 1] = static_cast<std::uint8_t>(at);
    for (int i = 0; i < group.count; ++i)
      byPick[PickIndex(EventKeyword(members[i])[at])] = members[i];
    return;
  }
  throw "no byte tells the members of a keyword group apart";  // stops the constant build
}

constexpr void GroupKeywords(FinderTables& tables) {
  for (const KeyPlace& place : kKeyPlaces) {
    int k = 1;
    while (k <= kKeywordCount && EventKeyword(k) != place.keyword) ++k;
    if (k > kKeywordCount) throw "a key place names no keyword";
    if (place.offset + kKeyLength > place.keyword.size()) throw "a key runs past its keyword";
  }
  int groupOf[kKeywordCount + 1] = {};
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::uint32_t key = KeyOf(KeyTextOf(k));
    int g = 0;
    while (g < tables.groupCount && tables.groups[g].key != key) ++g;
    if (g == tables.groupCount) {
      tables.groups[g].key = key;
      tables.groups[g].keyOffset = static_cast<std::uint8_t>(KeyOffsetOf(k));
      ++tables.groupCount;
    }
    if (tables.groups[g].keyOffset != KeyOffsetOf(k)) throw "one key stands at two places";
    groupOf[k] = g;
  }
  int next = 0;
  for (int g = 0; g < tables.groupCount; ++g) {
    KeywordGroup& group = tables.groups[g];
    group.first = static_cast<std::uint8_t>(next);
    for (int k = 1; k <= kKeywordCount; ++k) {
      if (groupOf[k] != g) continue;
      tables.members[next++] = static_cast<std::uint8_t>(k);
      ++group.count;
    }
  }
  for (int g = 0; g < tables.groupCount; ++g) IndexByPick(tables, g);
  tables.lengths[0] = kNeverFits;
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::string_view keyword = EventKeyword(k);
    if (keyword.size() > 8 * kKeywordWords) throw "a keyword is longer than the compare";
    tables.lengths[k] = static_cast<std::uint8_t>(keyword.size());
    for (std::size_t i = 0; i < 8 * kKeywordWords; ++i) {
      int shift = std::endian::native == std::endian::little ? 8 * static_cast<int>(i % 8)
                                                             : 56 - 8 * static_cast<int>(i % 8);
      std::uint64_t fold = 0xFF, text = 0xFF;
      if (i < keyword.size()) {
        fold = IsCapital(keyword[i]) ? 0x20 : 0;
        text = static_cast<unsigned char>(keyword[i]) | fold;
      }
      tables.foldBits[k][i / 8] |= fold << shift;
      tables.foldedTexts[k][i / 8] |= text << shift;
    }
    for (std::size_t i = 0; i < 32; ++i) {
      bool inside = i < keyword.size();
      std::uint8_t fold = inside ? (IsCapital(keyword[i]) ? 0x20 : 0) : 0xFF;
      tables.foldBytes[k][i] = fold;
      tables.textBytes[k][i] =
          inside ? static_cast<std::uint8_t>(static_cast<unsigned char>(keyword[i]) | fold) : 0xFF;
    }
  }
  for (std::size_t i = 0; i < 32; ++i) tables.textBytes[0][i] = 0xFF;
}

constexpr void FillBuckets(FinderTables& tables) {
  for (int g = 0; g < tables.groupCount; ++g) {
    int bucket = -1;
    for (const KeyBucket& entry : kKeyBuckets) {
      if (KeyOf(entry.key) != tables.groups[g].key) continue;
      if (bucket != -1) throw "a keyword group has two buckets";
      bucket = entry.bucket;
    }
    if (bucket < 0 || bucket >= kBucketCount) throw "a keyword group has no bucket";
    AllowKey(tables.nibbles, KeyTextOf(tables.members[tables.groups[g].first]), bucket);
  }
  if (static_cast<int>(std::size(kKeyBuckets)) != tables.groupCount) {
    throw "a bucket entry names no keyword group";
  }
}

// The hash table is looked up by the key with bit 5 set in every byte: that
// makes small and capital letters alike at the cost of one operation, and
// keeps the keywords' keys apart (their bytes are capitals, digits, blank,
// hyphen, colon and backslash). The full compare that follows is exact.
constexpr std::uint32_t kFoldBits = 0x20202020u;
constexpr std::uint32_t FoldedKey(std::uint32_t key) { return key | kFoldBits; }

// A multiplier under which no two groups share a hash slot.
constexpr void FillSlots(FinderTables& tables) {
  for (int g = 0; g < tables.groupCount; ++g) {
    for (int h = 0; h < g; ++h) {
      if (FoldedKey(tables.groups[g].key) == FoldedKey(tables.groups[h].key)) {
        throw "two keys are alike in either case";
      }
    }
  }
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 0x3C6EF372u) {
    bool taken[kSlotCount] = {};
    bool clash = false;
    for (int g = 0; g < tables.groupCount && !clash; ++g) {
      std::size_t slot = SlotOf(FoldedKey(tables.groups[g].key), multiplier | 1u);
      clash = taken[slot];
      taken[slot] = true;
    }
    if (clash) continue;
    tables.multiplier = multiplier | 1u;
    break;
  }
  for (int g = 0; g < tables.groupCount; ++g) {
    tables.slots[SlotOf(FoldedKey(tables.groups[g].key), tables.multiplier)] =
        static_cast<std::uint32_t>((g + 1) * kPickRange) |
        static_cast<std::uint32_t>(tables.picks[g + 1]) << 16 |
        static_cast<std::uint32_t>(tables.groups[g].keyOffset) << 24;
  }
}

constexpr FinderTables BuildFinderTables() {
  FinderTables tables;
  GroupKeywords(tables);
  FillBuckets(tables);
  FillSlots(tables);
  return tables;
}

inline constexpr FinderTables kFinder = BuildFinderTables();

}  // namespace vantor::keyword_tables
