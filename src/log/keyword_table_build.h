// The tables by which the scan finds the event keywords, built at compile
// time from a keyword list and the key places and buckets that tune them
// (keyword_table_data.h). The lookups in them stand in keyword_lookup.h.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "log/keyword_table_data.h"
#include "log/keywords.h"

namespace vantor::keyword_tables {

// Every keyword is at least four bytes long. Each has a key: four of its
// bytes, at the place kKeyPlaces (keyword_table_data.h) names, or else its
// first four, or, where those cannot serve (they stand at another place in
// other keywords, or cannot tell it from the others of their group), the
// first four further in that can (KeyFits). The keywords are grouped by
// their keys; a line position is a candidate when its four bytes,
// upper-cased, equal a group's key, and only then are that group's
// keywords compared, from the key's place back to their start.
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
constexpr int kPickRange = 32;            // picking bytes are folded to five bits
constexpr std::size_t kKeywordWords = 3;  // every keyword fits in 24 bytes

struct KeywordGroup {
  std::uint32_t key = 0;       // the key's four bytes, as the line's bytes load
  std::uint8_t keyOffset = 0;  // where the key stands in each member
  std::uint8_t bucket = 0;     // of the vector ways' tables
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

// The finder's tables over a list of `N` keywords, numbered 1 to N.
template <std::size_t N>
struct FinderTables {
  static_assert(N >= 1 && N <= 255, "keyword numbers are held in one byte");

  std::uint8_t keyOffsets[N + 1] = {};  // where keyword k's key stands in it
  KeywordGroup groups[N] = {};
  std::uint8_t members[N] = {};  // keyword numbers, grouped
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
  std::uint8_t picks[N + 1] = {};
  std::uint8_t byPick[(N + 1) * kPickRange] = {};

  // Keyword k stands at a position when its 24 bytes, each ORed with
  // foldBits[k] (0x20 where k has a letter, 0xFF past its end), equal
  // foldedTexts[k] (the keyword in small letters, 0xFF past its end). That
  // takes either case of a letter and nothing else.
  std::uint64_t foldBits[N + 1][kKeywordWords] = {};
  std::uint64_t foldedTexts[N + 1][kKeywordWords] = {};
  // The same byte by byte over 32 bytes, for a compare in one vector step.
  alignas(32) std::uint8_t foldBytes[N + 1][32] = {};
  alignas(32) std::uint8_t textBytes[N + 1][32] = {};
};

template <std::size_t N>
using KeywordList = std::array<std::string_view, N>;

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

// The hash table is looked up by the key with bit 5 set in every byte: that
// makes small and capital letters alike at the cost of one operation, and
// the keys are chosen so that it keeps them apart (the keywords' bytes are
// mostly capitals, digits, blank, hyphen, colon and backslash). The full
// compare that follows is exact.
constexpr std::uint32_t kFoldBits = 0x20202020u;
constexpr std::uint32_t FoldedKey(std::uint32_t key) { return key | kFoldBits; }

// The five bits by which a picking byte is looked up: the low five, which
// both cases of a letter share. Other bytes may share an index with a
// member's byte; the whole compare that follows turns them away.
constexpr unsigned PickIndex(char c) { return static_cast<unsigned char>(c) & 0x1Fu; }

// The first offset, within the shortest of `count` keywords (textOf(i)),
// at which every two of them differ by PickIndex; -1 where there is none.
// A single keyword is its group's member whatever the byte: 0.
template <class TextOf>
constexpr int PickOffset(int count, TextOf textOf) {
  if (count == 1) return 0;
  std::size_t shortest = textOf(0).size();
  for (int i = 1; i < count; ++i) {
    if (textOf(i).size() < shortest) shortest = textOf(i).size();
  }
  for (std::size_t at = 0; at < shortest; ++at) {
    bool apart = true;
    for (int i = 0; i < count && apart; ++i) {
      for (int j = 0; j < i && apart; ++j)
        apart = PickIndex(textOf(i)[at]) != PickIndex(textOf(j)[at]);
    }
    if (apart) return static_cast<int>(at);
  }
  return -1;
}

// A keyword the finder can find as the host's line rules read it: 4 to 24
// bytes, none of them a small letter (the line is upper-cased before the
// keywords are looked for), a byte above 0x7F (the vector ways let none
// through), a byte 0, CR or LF (each ends the text searched) or a Ctrl-Z.
constexpr void CheckKeyword(std::string_view keyword) {
  if (keyword.size() < kKeyLength) throw "a keyword is shorter than its key";
  if (keyword.size() > 8 * kKeywordWords) throw "a keyword is longer than the compare";
  for (char c : keyword) {
    unsigned char byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || byte > 0x7F || c == 0 || c == '\r' || c == '\n' || c == 0x1A) {
      throw "a keyword holds a byte that no line's searched text can match";
    }
  }
}

// Where each keyword's key stands, while they are being placed: -1 for a
// keyword not yet placed.
template <std::size_t N>
using KeyPlan = std::array<int, N + 1>;

// Whether keyword k's key may stand at `offset` beside the keys placed in
// `plan`: one key stands at one place in all its keywords, differs from
// every other key with bit 5 set in each byte (the hash table's lookup),
// and some byte tells the members of its group apart.
template <std::size_t N>
constexpr bool KeyFits(const KeywordList<N>& keywords, const KeyPlan<N>& plan, int k,
                       std::size_t offset) {
  std::string_view keyword = keywords[k - 1];
  if (offset + kKeyLength > keyword.size()) return false;
  std::uint32_t key = KeyOf(keyword.substr(offset));
  std::string_view group[N] = {};
  int count = 0;
  for (int m = 1; m <= static_cast<int>(N); ++m) {
    if (m == k || plan[m] < 0) continue;
    std::uint32_t other = KeyOf(keywords[m - 1].substr(static_cast<std::size_t>(plan[m])));
    if (other == key) {
      if (static_cast<std::size_t>(plan[m]) != offset) return false;
      group[count++] = keywords[m - 1];
    } else if (FoldedKey(other) == FoldedKey(key)) {
      return false;
    }
  }
  group[count++] = keyword;
  return PickOffset(count, [&](int i) { return group[i]; }) >= 0;
}

// The key places: those of `places` for the keywords of the list (a place
// of a keyword the list lacks tunes nothing), then each other keyword's
// first place that fits, in the keywords' order.
template <std::size_t N>
constexpr KeyPlan<N> PlaceKeys(const KeywordList<N>& keywords, std::span<const KeyPlace> places) {
  KeyPlan<N> plan;
  plan.fill(-1);
  for (std::string_view keyword : keywords) CheckKeyword(keyword);
  for (const KeyPlace& place : places) {
    int k = 1;
    while (k <= static_cast<int>(N) && keywords[k - 1] != place.keyword) ++k;
    if (k > static_cast<int>(N)) continue;
    if (plan[k] >= 0) throw "a keyword has two key places";
    if (place.offset + kKeyLength > place.keyword.size()) throw "a key runs past its keyword";
    plan[k] = place.offset;
  }
  for (int k = 1; k <= static_cast<int>(N); ++k) {
    if (plan[k] >= 0 && !KeyFits(keywords, plan, k, static_cast<std::size_t>(plan[k]))) {
      throw "the key places give keys that the finder cannot tell apart";
    }
  }
  for (int k = 1; k <= static_cast<int>(N); ++k) {
    for (std::size_t offset = 0; plan[k] < 0 && offset + kKeyLength <= keywords[k - 1].size();
         ++offset) {
      if (KeyFits(keywords, plan, k, offset)) plan[k] = static_cast<int>(offset);
    }
    if (plan[k] < 0) throw "no four bytes of a keyword make a key that the finder can tell apart";
  }
  return plan;
}

constexpr std::string_view KeyText(std::string_view keyword, std::size_t offset) {
  return keyword.substr(offset, kKeyLength);
}

// Indexes the members of group g by their byte at the group's picking
// offset.
template <std::size_t N>
constexpr void IndexByPick(FinderTables<N>& tables, const KeywordList<N>& keywords, int g) {
  const KeywordGroup& group = tables.groups[g];
  const std::uint8_t* members = tables.members + group.first;
  const auto textOf = [&](int i) { return keywords[members[i] - 1]; };
  std::uint8_t* byPick = tables.byPick + (g + 1) * kPickRange;
  if (group.count == 1) {
    for (int i = 0; i < kPickRange; ++i) byPick[i] = members[0];
    return;
  }
  int at = PickOffset(group.count, textOf);
  if (at < 0) throw "no byte tells the members of a keyword group apart";
  tables.picks[g + 1] = static_cast<std::uint8_t>(at);
  for (int i = 0; i < group.count; ++i) byPick[PickIndex(textOf(i)[at])] = members[i];
}

template <std::size_t N>
constexpr void GroupKeywords(FinderTables<N>& tables, const KeywordList<N>& keywords,
                             std::span<const KeyPlace> places) {
  const KeyPlan<N> plan = PlaceKeys(keywords, places);
  int groupOf[N + 1] = {};
  for (int k = 1; k <= static_cast<int>(N); ++k) {
    tables.keyOffsets[k] = static_cast<std::uint8_t>(plan[k]);
    std::uint32_t key = KeyOf(KeyText(keywords[k - 1], tables.keyOffsets[k]));
    int g = 0;
    while (g < tables.groupCount && tables.groups[g].key != key) ++g;
    if (g == tables.groupCount) {
      tables.groups[g].key = key;
      tables.groups[g].keyOffset = tables.keyOffsets[k];
      ++tables.groupCount;
    }
    groupOf[k] = g;
  }
  int next = 0;
  for (int g = 0; g < tables.groupCount; ++g) {
    KeywordGroup& group = tables.groups[g];
    group.first = static_cast<std::uint8_t>(next);
    for (int k = 1; k <= static_cast<int>(N); ++k) {
      if (groupOf[k] != g) continue;
      tables.members[next++] = static_cast<std::uint8_t>(k);
      ++group.count;
    }
  }
  for (int g = 0; g < tables.groupCount; ++g) IndexByPick(tables, keywords, g);
}

template <std::size_t N>
constexpr void FillCompareRows(FinderTables<N>& tables, const KeywordList<N>& keywords) {
  for (int k = 1; k <= static_cast<int>(N); ++k) {
    std::string_view keyword = keywords[k - 1];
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

// The four-byte texts of printable ASCII (0x20 to 0x7E), the bytes of log
// lines, that bucket b of `tables` lets through: the product, over the key
// bytes, of the bytes each allows.
constexpr std::uint64_t TextsAllowed(const NibbleTables& tables, int b) {
  std::uint64_t texts = 1;
  for (std::size_t j = 0; j < kKeyLength; ++j) {
    std::uint64_t bytes = 0;
    for (unsigned c = 0x20; c < 0x7F; ++c) {
      bool allowed = (tables.lowBits[j][c & 15] >> b) & 1;
      if (kHighNibbleChecked[j]) allowed &= (tables.highBits[j][c >> 4] >> b) & 1;
      bytes += allowed;
    }
    texts *= bytes;
  }
  return texts;
}

// The bucket for a key that kKeyBuckets does not list: the one to which it
// adds the fewest printable texts, each weighing alike (the first of those
// that tie). That cannot weigh the texts that logs hold, as the search in
// bench/ does, but keeps a key out of a bucket whose tables would let many
// more through with it.
constexpr int DefaultBucket(const NibbleTables& tables, std::string_view key) {
  int best = 0;
  std::uint64_t bestAdded = 0;
  for (int b = 0; b < kBucketCount; ++b) {
    NibbleTables with = tables;
    AllowKey(with, key, b);
    std::uint64_t added = TextsAllowed(with, b) - TextsAllowed(tables, b);
    if (b == 0 || added < bestAdded) {
      best = b;
      bestAdded = added;
    }
  }
  return best;
}

// Each group's bucket: the one `buckets` gives its key, or else a default,
// given after the listed ones in the groups' order. A bucket of a key that
// no group has tunes nothing.
template <std::size_t N>
constexpr void FillBuckets(FinderTables<N>& tables, const KeywordList<N>& keywords,
                           std::span<const KeyBucket> buckets) {
  bool listed[N] = {};
  for (int g = 0; g < tables.groupCount; ++g) {
    for (const KeyBucket& entry : buckets) {
      if (KeyOf(entry.key) != tables.groups[g].key) continue;
      if (listed[g]) throw "a keyword group has two buckets";
      if (entry.bucket < 0 || entry.bucket >= kBucketCount) throw "a key's bucket is out of range";
      tables.groups[g].bucket = static_cast<std::uint8_t>(entry.bucket);
      listed[g] = true;
    }
  }
  const auto keyOf = [&](int g) {
    const KeywordGroup& group = tables.groups[g];
    return KeyText(keywords[tables.members[group.first] - 1], group.keyOffset);
  };
  for (int g = 0; g < tables.groupCount; ++g) {
    if (listed[g]) AllowKey(tables.nibbles, keyOf(g), tables.groups[g].bucket);
  }
  for (int g = 0; g < tables.groupCount; ++g) {
    if (listed[g]) continue;
    tables.groups[g].bucket = static_cast<std::uint8_t>(DefaultBucket(tables.nibbles, keyOf(g)));
    AllowKey(tables.nibbles, keyOf(g), tables.groups[g].bucket);
  }
}

// A multiplier under which no two groups share a hash slot.
template <std::size_t N>
constexpr void FillSlots(FinderTables<N>& tables) {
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

// The finder's tables over `keywords` (keyword k is keywords[k - 1]),
// tuned by the key places and buckets given; any list of keywords that
// CheckKeyword takes builds, whatever the places and buckets name.
template <std::size_t N>
constexpr FinderTables<N> BuildFinderTables(const KeywordList<N>& keywords,
                                            std::span<const KeyPlace> places,
                                            std::span<const KeyBucket> buckets) {
  FinderTables<N> tables;
  GroupKeywords(tables, keywords, places);
  FillBuckets(tables, keywords, buckets);
  FillSlots(tables);
  FillCompareRows(tables, keywords);
  return tables;
}

// The events' keywords, by their numbers.
inline constexpr KeywordList<kKeywordCount> kEventKeywords = [] {
  KeywordList<kKeywordCount> keywords;
  for (int k = 1; k <= kKeywordCount; ++k) keywords[k - 1] = EventKeyword(k);
  return keywords;
}();

inline constexpr FinderTables<kKeywordCount> kFinder =
    BuildFinderTables(kEventKeywords, kKeyPlaces, kKeyBuckets);

// The longest of the keys' offsets in their keywords, which the scan may
// read before a line.
inline constexpr std::size_t kLongestKeyOffset = [] {
  std::size_t longest = 0;
  for (std::uint8_t offset : kFinder.keyOffsets) longest = offset > longest ? offset : longest;
  return longest;
}();

}  // namespace vantor::keyword_tables
