// Every place where a failed file or directory operation ends the run, with
// the address that the failure report shows for it as SSSS:OOOO. Each module
// owns one segment and each call site in it one offset; operators and their
// scripts know the addresses, so a site keeps its address for good.
//
// A new site gets a name in FailureSiteName and a row below, in the same
// order; the compiler checks the order and that no two rows share an address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace vantor {

struct FailureSite {
  std::uint16_t segment;
  std::uint16_t offset;
};

enum class FailureSiteName {
  // VANTOR.CFG (the settings stage)
  ReadConfig,
  CloseConfig,
  // SFNODE.DAT and the directories (the node record stage)
  SaveDirectory,
  ChangeDrive,
  ChangeDirectory,
  ReadNodeRecord,
  ShortNodeRecord,
  CloseNodeFile,
  ReturnToDirectory,
  // The callers log (the scan)
  OpenLog,
  ReadLog,
  CloseLog,
  // The four bulletins in kind order, each form (plain, then colour) created,
  // written and put in place: BulletinSites counts on this order
  ModemPlainCreate,
  ModemPlainWrite,
  ModemPlainCommit,
  ModemColourCreate,
  ModemColourWrite,
  ModemColourCommit,
  GeneralPlainCreate,
  GeneralPlainWrite,
  GeneralPlainCommit,
  GeneralColourCreate,
  GeneralColourWrite,
  GeneralColourCommit,
  MessagePlainCreate,
  MessagePlainWrite,
  MessagePlainCommit,
  MessageColourCreate,
  MessageColourWrite,
  MessageColourCommit,
  DoorPlainCreate,
  DoorPlainWrite,
  DoorPlainCommit,
  DoorColourCreate,
  DoorColourWrite,
  DoorColourCommit,
  // The combined bulletin and the clean-up
  CreateCombined,
  WriteCombined,
  CommitCombined,
  OpenTemporary,
  ReadTemporary,
  CloseTemporary,
  EraseTemporary,
  EraseNonePlain,
  EraseNoneColour,
  // The lock of the text directory, taken before the first bulletin
  LockTextDirectory,
  Count,  // not a site: the number of them
};

struct FailureSiteRow {
  FailureSiteName name;
  FailureSite site;
};

inline constexpr FailureSiteRow kFailureSites[] = {
    {FailureSiteName::ReadConfig, {0x1200, 0x0010}},
    {FailureSiteName::CloseConfig, {0x1200, 0x0020}},

    {FailureSiteName::SaveDirectory, {0x1300, 0x0010}},
    {FailureSiteName::ChangeDrive, {0x1300, 0x0020}},
    {FailureSiteName::ChangeDirectory, {0x1300, 0x0030}},
    {FailureSiteName::ReadNodeRecord, {0x1300, 0x0040}},
    {FailureSiteName::ShortNodeRecord, {0x1300, 0x0050}},
    {FailureSiteName::CloseNodeFile, {0x1300, 0x0060}},
    {FailureSiteName::ReturnToDirectory, {0x1300, 0x0070}},

    {FailureSiteName::OpenLog, {0x2200, 0x0010}},
    {FailureSiteName::ReadLog, {0x2200, 0x0020}},
    {FailureSiteName::CloseLog, {0x2200, 0x0030}},

    {FailureSiteName::ModemPlainCreate, {0x3200, 0x0010}},
    {FailureSiteName::ModemPlainWrite, {0x3200, 0x0020}},
    {FailureSiteName::ModemPlainCommit, {0x3200, 0x0030}},
    {FailureSiteName::ModemColourCreate, {0x3200, 0x0040}},
    {FailureSiteName::ModemColourWrite, {0x3200, 0x0050}},
    {FailureSiteName::ModemColourCommit, {0x3200, 0x0060}},
    {FailureSiteName::GeneralPlainCreate, {0x3300, 0x0010}},
    {FailureSiteName::GeneralPlainWrite, {0x3300, 0x0020}},
    {FailureSiteName::GeneralPlainCommit, {0x3300, 0x0030}},
    {FailureSiteName::GeneralColourCreate, {0x3300, 0x0040}},
    {FailureSiteName::GeneralColourWrite, {0x3300, 0x0050}},
    {FailureSiteName::GeneralColourCommit, {0x3300, 0x0060}},
    {FailureSiteName::MessagePlainCreate, {0x3400, 0x0010}},
    {FailureSiteName::MessagePlainWrite, {0x3400, 0x0020}},
    {FailureSiteName::MessagePlainCommit, {0x3400, 0x0030}},
    {FailureSiteName::MessageColourCreate, {0x3400, 0x0040}},
    {FailureSiteName::MessageColourWrite, {0x3400, 0x0050}},
    {FailureSiteName::MessageColourCommit, {0x3400, 0x0060}},
    {FailureSiteName::DoorPlainCreate, {0x3500, 0x0010}},
    {FailureSiteName::DoorPlainWrite, {0x3500, 0x0020}},
    {FailureSiteName::DoorPlainCommit, {0x3500, 0x0030}},
    {FailureSiteName::DoorColourCreate, {0x3500, 0x0040}},
    {FailureSiteName::DoorColourWrite, {0x3500, 0x0050}},
    {FailureSiteName::DoorColourCommit, {0x3500, 0x0060}},

    {FailureSiteName::CreateCombined, {0x3600, 0x0010}},
    {FailureSiteName::WriteCombined, {0x3600, 0x0020}},
    {FailureSiteName::CommitCombined, {0x3600, 0x0030}},
    {FailureSiteName::OpenTemporary, {0x3600, 0x0040}},
    {FailureSiteName::ReadTemporary, {0x3600, 0x0050}},
    {FailureSiteName::CloseTemporary, {0x3600, 0x0060}},
    {FailureSiteName::EraseTemporary, {0x3600, 0x0070}},
    {FailureSiteName::EraseNonePlain, {0x3600, 0x0080}},
    {FailureSiteName::EraseNoneColour, {0x3600, 0x0090}},

    {FailureSiteName::LockTextDirectory, {0x3200, 0x0070}},
};

// Row i names site i, so a site is found by its name alone.
constexpr bool FailureSitesInOrder() {
  std::size_t i = 0;
  for (const FailureSiteRow& row : kFailureSites) {
    if (static_cast<std::size_t>(row.name) != i++) return false;
  }
  return true;
}

constexpr bool FailureSitesDistinct() {
  for (const FailureSiteRow& a : kFailureSites) {
    for (const FailureSiteRow& b : kFailureSites) {
      if (a.name != b.name && a.site.segment == b.site.segment && a.site.offset == b.site.offset)
        return false;
    }
  }
  return true;
}

static_assert(std::size(kFailureSites) == static_cast<std::size_t>(FailureSiteName::Count),
              "a failure site has no row in kFailureSites");
static_assert(FailureSitesInOrder(),
              "a row of kFailureSites stands out of FailureSiteName's order");
static_assert(FailureSitesDistinct(), "two failure sites share an address");

constexpr FailureSite SiteOf(FailureSiteName name) {
  return kFailureSites[static_cast<std::size_t>(name)].site;
}

}  // namespace vantor
