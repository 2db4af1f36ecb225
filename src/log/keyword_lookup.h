// The lookups of a candidate in the keyword finder's tables
// (keyword_table_build.h): the scan makes them with its own tables, and
// each reads only a few bytes around the candidate, with no branch on the
// text.
#pragma once

#include <cstdint>
#include <cstring>

#include "log/keyword_table_build.h"

namespace vantor::keyword_tables {

// Whether the four bytes at `at` are a group's key in either case: the
// portable way's candidates.
template <std::size_t N>
[[gnu::always_inline]] inline bool KeyAt(const FinderTables<N>& finder, const char* at) {
  std::uint32_t key;
  std::memcpy(&key, at, kKeyLength);
  return finder.slots[SlotOf(FoldedKey(key), finder.multiplier)] != 0;
}

// Whether the text of keyword k stands at `at`, whatever comes after it;
// reads 24 bytes from `at`.
template <std::size_t N>
[[gnu::always_inline]] inline bool KeywordTextAt(const FinderTables<N>& finder, const char* at,
                                                 unsigned k) {
  static_assert(kKeywordWords == 3);
  std::uint64_t first, second, third;
  std::memcpy(&first, at, 8);
  std::memcpy(&second, at + 8, 8);
  std::memcpy(&third, at + 16, 8);
  const std::uint64_t* fold = finder.foldBits[k];
  const std::uint64_t* text = finder.foldedTexts[k];
  std::uint64_t difference = ((first | fold[0]) ^ text[0]) | ((second | fold[1]) ^ text[1]) |
                             ((third | fold[2]) ^ text[2]);
  return difference == 0;
}

// The one keyword whose key may stand at `at`, or 0, and where that
// keyword would begin. Reads from up to the longest key offset before `at`.
template <std::size_t N>
[[gnu::always_inline]] inline unsigned MemberAt(const FinderTables<N>& finder, const char* at,
                                                const char*& start) {
  std::uint32_t key;
  std::memcpy(&key, at, kKeyLength);
  std::uint32_t entry = finder.slots[SlotOf(FoldedKey(key), finder.multiplier)];
  start = at - (entry >> 24);
  return finder.byPick[(entry & 0xFFFFu) + PickIndex(start[(entry >> 16) & 0xFFu])];
}

}  // namespace vantor::keyword_tables
