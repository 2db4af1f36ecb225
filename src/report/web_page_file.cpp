#include "report/web_page_file.h"

#include "bulletin/bulletin_path.h"
#include "bulletin/combined_bulletin.h"
#include "log/statistics.h"
#include "report/output_files.h"
#include "report/web_page.h"
#include "runtime/host_files.h"
#include "settings/bbs_name.h"
#include "settings/date_stamp.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

constexpr FailureSite kOpenSite = SiteOf(FailureSiteName::WebPageOpenBulletin);
constexpr FailureSite kReadSite = SiteOf(FailureSiteName::WebPageReadBulletin);
constexpr FailureSite kCloseSite = SiteOf(FailureSiteName::WebPageCloseBulletin);

// The Colour bytes of the bulletins the page shows, read back, and the
// page's facts: the stage's own, filled afresh each time it runs. The
// widest set a run writes fits (web_page_file_test.cpp holds the bound to
// it).
char colourBytes[kWebPageColourBytes];

WebPageFacts pageFacts;
static_assert(kBulletinKindCount <= kWebPageBulletins);

// Reads the file the run put in place at `path` whole after the bytes
// `*used` of the buffer. A file too long for the room left was changed
// since the run wrote it.
std::string_view ReadBack(std::string_view path, std::size_t* used) {
  FileHandle file = OpenCommittedOrFail(path, kOpenSite);
  const std::size_t start = *used;
  for (;;) {
    char* into = colourBytes + *used;
    std::size_t room = sizeof colourBytes - *used;
    char spare;
    std::size_t got = ReadOrFail(file, room != 0 ? into : &spare, room != 0 ? room : 1, kReadSite);
    if (got == 0) break;
    if (room == 0) {
      OperationResult grown = ResultOf(ErrorCode::kAccessDenied, file.path);
      grown.reason.Assign("the file is longer than the bulletin this run wrote");
      RunFailureReport(grown, kReadSite);
    }
    *used += got;
  }
  CloseReadingOrFail(file, kCloseSite);
  return {colourBytes + start, *used - start};
}

}  // namespace

std::size_t ShownOnce(std::span<std::string_view> bulletins) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < bulletins.size(); ++i) {
    bool readAgain = false;
    for (std::size_t later = i + 1; later < bulletins.size(); ++later) {
      readAgain = readAgain || bulletins[later] == bulletins[i];
    }
    if (!readAgain) bulletins[kept++] = bulletins[i];
  }
  return kept;
}

void WriteWebPageFile() {
  if (OutputFileOf(OutputKind::kWebPage).empty()) return;
  WebPageFacts& facts = pageFacts;
  facts = WebPageFacts{};
  facts.dateStamp = DateStamp;
  facts.boardName.Assign(BbsName);
  facts.statistics = RunStatistics;

  std::size_t used = 0;
  std::size_t count = 0;
  if (RunSettings.appendMode) {
    facts.bulletins[count++] = ReadBack(CombinedBulletinPath(BulletinForm::Colour), &used);
  } else {
    for (const BulletinKindRow& kind : kBulletinKinds) {
      if (!KindWritten(kind.kind) || IsNoneName(RunSettings.bulletinNames[kind.kind])) continue;
      facts.bulletins[count++] = ReadBack(BulletinPath(kind.kind, BulletinForm::Colour), &used);
    }
  }
  facts.bulletinCount = static_cast<int>(ShownOnce({facts.bulletins, count}));
  // Whole: the bulletins are within the page's bounds by the buffer's size.
  WriteOutputFile(OutputRow(OutputKind::kWebPage), WriteWebPage(facts));
}

}  // namespace vantor
