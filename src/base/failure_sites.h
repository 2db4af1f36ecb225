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
#include <string_view>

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
  RunAsNodeFileOwner,
  // The callers log (the scan)
  OpenLog,
  ReadLog,
  CloseLog,
  // The four bulletins in kind order, each form (plain, then colour) created,
  // written and put in place; each kind's row of kBulletinWriters names its
  // six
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
  // The history: read before the banner, then locked, read again and
  // replaced when the run records
  OpenHistory,
  ReadHistory,
  CloseHistory,
  LockHistoryDirectory,
  OpenHistoryToRecord,
  ReadHistoryToRecord,
  CloseHistoryToRecord,
  CreateHistory,
  WriteHistory,
  CommitHistory,
  // The trends bulletin, each form created, written and put in place
  TrendsPlainCreate,
  TrendsPlainWrite,
  TrendsPlainCommit,
  TrendsColourCreate,
  TrendsColourWrite,
  TrendsColourCommit,
  // The web page: each bulletin it shows read back, then the page created,
  // written and put in place
  WebPageOpenBulletin,
  WebPageReadBulletin,
  WebPageCloseBulletin,
  WebPageCreate,
  WebPageWrite,
  WebPageCommit,
  // The metrics file, created, written and put in place
  MetricsCreate,
  MetricsWrite,
  MetricsCommit,
  Count,  // not a site: the number of them
};

// Whether the operator's line names the file the operation was about.
enum class SiteNamesFile : bool { kNoFile, kNamesFile };
using enum SiteNamesFile;

// A site, its address, and the words of the operator's error line: "vantor: "
// `doing`, the file (when it names one), ": " and the reason, which is the
// site's own `reason` when it has one, else why the system call failed.
struct FailureSiteRow {
  FailureSiteName name;
  FailureSite site;
  std::string_view doing;
  SiteNamesFile namesFile = kNamesFile;
  std::string_view reason = {};
};

inline constexpr FailureSiteRow kFailureSites[] = {
    {FailureSiteName::ReadConfig, {0x1200, 0x0010}, "cannot read"},
    {FailureSiteName::CloseConfig, {0x1200, 0x0020}, "cannot close"},

    {FailureSiteName::SaveDirectory,
     {0x1300, 0x0010},
     "cannot open the current directory",
     kNoFile},
    {FailureSiteName::ChangeDrive,
     {0x1300, 0x0020},
     "cannot change to the drive of SFPATH",
     kNoFile},
    {FailureSiteName::ChangeDirectory, {0x1300, 0x0030}, "cannot change to the directory"},
    {FailureSiteName::ReadNodeRecord, {0x1300, 0x0040}, "cannot read"},
    {FailureSiteName::ShortNodeRecord,
     {0x1300, 0x0050},
     "cannot read the first record of",
     kNamesFile,
     "the file is shorter than 512 bytes"},
    {FailureSiteName::CloseNodeFile, {0x1300, 0x0060}, "cannot close"},
    {FailureSiteName::ReturnToDirectory,
     {0x1300, 0x0070},
     "cannot return to the start directory",
     kNoFile},
    // Names the account ("bbs, the owner of SFNODE.DAT") where others name a file.
    {FailureSiteName::RunAsNodeFileOwner, {0x1300, 0x0080}, "cannot run as"},

    {FailureSiteName::OpenLog, {0x2200, 0x0010}, "cannot open the callers log"},
    {FailureSiteName::ReadLog, {0x2200, 0x0020}, "cannot read the callers log"},
    {FailureSiteName::CloseLog, {0x2200, 0x0030}, "cannot close the callers log"},

    {FailureSiteName::ModemPlainCreate, {0x3200, 0x0010}, "cannot replace"},
    {FailureSiteName::ModemPlainWrite, {0x3200, 0x0020}, "cannot write"},
    {FailureSiteName::ModemPlainCommit, {0x3200, 0x0030}, "cannot put in place"},
    {FailureSiteName::ModemColourCreate, {0x3200, 0x0040}, "cannot replace"},
    {FailureSiteName::ModemColourWrite, {0x3200, 0x0050}, "cannot write"},
    {FailureSiteName::ModemColourCommit, {0x3200, 0x0060}, "cannot put in place"},
    {FailureSiteName::GeneralPlainCreate, {0x3300, 0x0010}, "cannot replace"},
    {FailureSiteName::GeneralPlainWrite, {0x3300, 0x0020}, "cannot write"},
    {FailureSiteName::GeneralPlainCommit, {0x3300, 0x0030}, "cannot put in place"},
    {FailureSiteName::GeneralColourCreate, {0x3300, 0x0040}, "cannot replace"},
    {FailureSiteName::GeneralColourWrite, {0x3300, 0x0050}, "cannot write"},
    {FailureSiteName::GeneralColourCommit, {0x3300, 0x0060}, "cannot put in place"},
    {FailureSiteName::MessagePlainCreate, {0x3400, 0x0010}, "cannot replace"},
    {FailureSiteName::MessagePlainWrite, {0x3400, 0x0020}, "cannot write"},
    {FailureSiteName::MessagePlainCommit, {0x3400, 0x0030}, "cannot put in place"},
    {FailureSiteName::MessageColourCreate, {0x3400, 0x0040}, "cannot replace"},
    {FailureSiteName::MessageColourWrite, {0x3400, 0x0050}, "cannot write"},
    {FailureSiteName::MessageColourCommit, {0x3400, 0x0060}, "cannot put in place"},
    {FailureSiteName::DoorPlainCreate, {0x3500, 0x0010}, "cannot replace"},
    {FailureSiteName::DoorPlainWrite, {0x3500, 0x0020}, "cannot write"},
    {FailureSiteName::DoorPlainCommit, {0x3500, 0x0030}, "cannot put in place"},
    {FailureSiteName::DoorColourCreate, {0x3500, 0x0040}, "cannot replace"},
    {FailureSiteName::DoorColourWrite, {0x3500, 0x0050}, "cannot write"},
    {FailureSiteName::DoorColourCommit, {0x3500, 0x0060}, "cannot put in place"},

    {FailureSiteName::CreateCombined, {0x3600, 0x0010}, "cannot replace"},
    {FailureSiteName::WriteCombined, {0x3600, 0x0020}, "cannot write"},
    {FailureSiteName::CommitCombined, {0x3600, 0x0030}, "cannot put in place"},
    {FailureSiteName::OpenTemporary, {0x3600, 0x0040}, "cannot read back"},
    {FailureSiteName::ReadTemporary, {0x3600, 0x0050}, "cannot read back"},
    {FailureSiteName::CloseTemporary, {0x3600, 0x0060}, "cannot close"},
    {FailureSiteName::EraseTemporary, {0x3600, 0x0070}, "cannot erase"},
    {FailureSiteName::EraseNonePlain, {0x3600, 0x0080}, "cannot erase"},
    {FailureSiteName::EraseNoneColour, {0x3600, 0x0090}, "cannot erase"},

    {FailureSiteName::LockTextDirectory, {0x3200, 0x0070}, "cannot lock the directory", kNamesFile},

    {FailureSiteName::OpenHistory, {0x2400, 0x0010}, "cannot read the history"},
    {FailureSiteName::ReadHistory, {0x2400, 0x0020}, "cannot read the history"},
    {FailureSiteName::CloseHistory, {0x2400, 0x0030}, "cannot close the history"},
    {FailureSiteName::LockHistoryDirectory,
     {0x2400, 0x0040},
     "cannot lock the directory of the history"},
    {FailureSiteName::OpenHistoryToRecord, {0x2400, 0x0050}, "cannot record in the history"},
    {FailureSiteName::ReadHistoryToRecord, {0x2400, 0x0060}, "cannot record in the history"},
    {FailureSiteName::CloseHistoryToRecord, {0x2400, 0x0070}, "cannot close the history"},
    {FailureSiteName::CreateHistory, {0x2400, 0x0080}, "cannot replace the history"},
    {FailureSiteName::WriteHistory, {0x2400, 0x0090}, "cannot write the history"},
    {FailureSiteName::CommitHistory, {0x2400, 0x00A0}, "cannot put in place the history"},

    {FailureSiteName::TrendsPlainCreate, {0x3700, 0x0010}, "cannot replace"},
    {FailureSiteName::TrendsPlainWrite, {0x3700, 0x0020}, "cannot write"},
    {FailureSiteName::TrendsPlainCommit, {0x3700, 0x0030}, "cannot put in place"},
    {FailureSiteName::TrendsColourCreate, {0x3700, 0x0040}, "cannot replace"},
    {FailureSiteName::TrendsColourWrite, {0x3700, 0x0050}, "cannot write"},
    {FailureSiteName::TrendsColourCommit, {0x3700, 0x0060}, "cannot put in place"},
    {FailureSiteName::WebPageOpenBulletin, {0x5100, 0x0010}, "cannot read back"},
    {FailureSiteName::WebPageReadBulletin, {0x5100, 0x0020}, "cannot read back"},
    {FailureSiteName::WebPageCloseBulletin, {0x5100, 0x0030}, "cannot close"},
    {FailureSiteName::WebPageCreate, {0x5100, 0x0040}, "cannot replace"},
    {FailureSiteName::WebPageWrite, {0x5100, 0x0050}, "cannot write"},
    {FailureSiteName::WebPageCommit, {0x5100, 0x0060}, "cannot put in place"},

    {FailureSiteName::MetricsCreate, {0x5200, 0x0010}, "cannot replace"},
    {FailureSiteName::MetricsWrite, {0x5200, 0x0020}, "cannot write"},
    {FailureSiteName::MetricsCommit, {0x5200, 0x0030}, "cannot put in place"},
};

// The words behind the reason when a bulletin cannot be put in place in the
// step that puts the run's set of bulletins in place, kind after kind:
// which files are of this run by then, as in "...: Permission denied;
// MODEM.BBS, MODEM.CLR and GENERAL.BBS are of this run, the rest as they
// were" ("; " and the names come first).
inline constexpr std::string_view kNoneOfThisRun = "; every bulletin is as it was";
inline constexpr std::string_view kOneOfThisRun = " is of this run, the rest as they were";
inline constexpr std::string_view kSomeOfThisRun = " are of this run, the rest as they were";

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

// The row of the site at `site`'s address; null for an address of no site.
constexpr const FailureSiteRow* FailureSiteAt(FailureSite site) {
  for (const FailureSiteRow& row : kFailureSites) {
    if (row.site.segment == site.segment && row.site.offset == site.offset) return &row;
  }
  return nullptr;
}

}  // namespace vantor
