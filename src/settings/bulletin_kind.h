// The bulletin kinds, numbered in the order they are written, the two forms
// each kind is written in, and what the settings and the reports know of
// each kind: the VANTOR.CFG line that names it, its name in append mode and
// its name in the reports. How a kind is written (its title, body rows,
// progress message and failure sites) is its row in kBulletinWriters
// (bulletin/bulletin_writers.h), keyed by the same kind.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace vantor {

enum class BulletinKind {
  ModemConnection = 1,
  GeneralInformation = 2,
  MessageInformation = 3,
  DoorUsage = 4,
  Trends = 5,
};

enum class BulletinForm {
  Plain,   // .BBS: CP437 text
  Colour,  // .CLR: the same screen with ANSI colour escapes
};

constexpr std::string_view FormExtension(BulletinForm form) {
  return form == BulletinForm::Plain ? ".BBS" : ".CLR";
}

// Which runs write a kind.
enum class KindRuns {
  kEvery,        // every run: named by VANTOR.CFG, or a temporary bulletin joined in append mode
  kWithHistory,  // a normal run that keeps a history (--history) and names it; never joined
};

struct BulletinKindRow {
  BulletinKind kind;
  int configLine;                  // the VANTOR.CFG line that names its files
  std::string_view temporaryName;  // its files' name in append mode, before the join; none
                                   // for a kind that append mode does not write
  std::string_view reportName;     // its member of "bulletins" in --json, its label in --check
  KindRuns runs = KindRuns::kEvery;
};

// The kinds in the order they are written, one row each.
inline constexpr BulletinKindRow kBulletinKinds[] = {
    {BulletinKind::ModemConnection, 2, "Temp1", "modem"},
    {BulletinKind::GeneralInformation, 3, "Temp2", "general"},
    {BulletinKind::MessageInformation, 4, "Temp3", "message"},
    {BulletinKind::DoorUsage, 5, "Temp4", "doors"},
    {BulletinKind::Trends, 6, {}, "trends", KindRuns::kWithHistory},
};

inline constexpr std::size_t kBulletinKindCount = std::size(kBulletinKinds);

// A kind's place in kBulletinKinds.
constexpr std::size_t KindIndex(BulletinKind kind) {
  return static_cast<std::size_t>(static_cast<int>(kind) - 1);
}

constexpr const BulletinKindRow& KindRow(BulletinKind kind) {
  return kBulletinKinds[KindIndex(kind)];
}

// The last VANTOR.CFG line that names a bulletin: the lines read. Those
// of the kinds that every run writes are all a run without a history
// reads.
constexpr int LastBulletinNameLine(bool withHistory = true) {
  int last = 0;
  for (const BulletinKindRow& row : kBulletinKinds) {
    if (!withHistory && row.runs != KindRuns::kEvery) continue;
    last = row.configLine > last ? row.configLine : last;
  }
  return last;
}

constexpr bool KindRowsInOrder() {
  for (std::size_t i = 0; i < kBulletinKindCount; ++i) {
    if (KindIndex(kBulletinKinds[i].kind) != i) return false;
  }
  return true;
}

// Line 1 of VANTOR.CFG is the local logons' line; two kinds named by one
// line, or sharing a temporary or report name, would write or report one
// kind's files as the other's. Every kind that append mode writes has a
// temporary name.
constexpr bool KindNamesDistinct() {
  for (const BulletinKindRow& a : kBulletinKinds) {
    if (a.configLine < 2) return false;
    if ((a.runs == KindRuns::kEvery) == a.temporaryName.empty()) return false;
    for (const BulletinKindRow& b : kBulletinKinds) {
      if (a.kind == b.kind) continue;
      if (a.configLine == b.configLine || a.reportName == b.reportName ||
          (!a.temporaryName.empty() && a.temporaryName == b.temporaryName))
        return false;
    }
  }
  return true;
}

static_assert(KindRowsInOrder(), "a row of kBulletinKinds stands out of BulletinKind's order");
static_assert(KindNamesDistinct(), "two bulletin kinds share a VANTOR.CFG line or a name");

// One T for each bulletin kind, indexed by the kind; walked in kind order.
template <typename T>
struct ByKind {
  T entries[kBulletinKindCount] = {};

  constexpr T& operator[](BulletinKind kind) { return entries[KindIndex(kind)]; }
  constexpr const T& operator[](BulletinKind kind) const { return entries[KindIndex(kind)]; }
  constexpr T* begin() { return entries; }
  constexpr T* end() { return entries + kBulletinKindCount; }
  constexpr const T* begin() const { return entries; }
  constexpr const T* end() const { return entries + kBulletinKindCount; }
};

}  // namespace vantor
