#include "driver/dry_run.h"

#include <cstddef>

#include "bulletin/bulletin_path.h"
#include "bulletin/bulletin_writers.h"
#include "bulletin/bulletins.h"
#include "bulletin/combined_bulletin.h"
#include "bulletin/run_history.h"
#include "driver/stages.h"
#include "log/scanner.h"
#include "platform/platform.h"
#include "report/check_report.h"
#include "report/json_report.h"
#include "report/output_files.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "settings/bbs_name.h"
#include "settings/date_stamp.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

CheckFacts checkFacts;
JsonReportFacts jsonFacts;

constexpr BulletinForm kForms[2] = {BulletinForm::Plain, BulletinForm::Colour};

// The directory with its last "/" and the entry's name; a host path that
// the walk named nothing for (`path` empty) is shown as the host writes it.
ReportedFile ReportedPath(std::string_view path, std::string_view hostPath) {
  if (path.empty()) {
    ReportedFile file;
    file.name.Assign(hostPath);
    return file;
  }
  std::size_t slash = path.rfind('/');
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  ReportedFile file;
  file.directory.Assign(path.substr(0, nameStart));
  file.name.Assign(path.substr(nameStart));
  return file;
}

void NoteReadFile(CheckedFile& file, const ReadEntry& entry) {
  if (entry.path.Empty()) return;
  file.path = entry.path;
  file.state = entry.opened ? FileState::kFound : FileState::kMissing;
  file.size = entry.size;
}

// The files read and the figures, as far as the run got: `stagesDone` of
// kStages ran to their end.
void NoteReadFiles(std::size_t stagesDone) {
  NoteReadFile(checkFacts.configFile, RunSettings.configFile);
  checkFacts.byteOrderMarkPassedOver = RunSettings.byteOrderMarkPassedOver;
  for (const BulletinKindRow& kind : kBulletinKinds) {
    checkFacts.bulletins[kind.kind].name = RunSettings.bulletinNames[kind.kind];
    checkFacts.bulletins[kind.kind].endBlanksDropped = RunSettings.endBlanksDropped[kind.kind];
  }
  NoteReadFile(checkFacts.nodeFile, NodeFile);
  if (stagesDone > PlaceOfStage(LoadHostNodeRecord)) {
    checkFacts.nodeRecordRead = true;
    checkFacts.logDirectoryText = LogDirectory();
  }
  NoteReadFile(checkFacts.callersLog, CallersLogFile);
  CheckedHistory& history = checkFacts.history;
  history.kept = !HistoryPath().empty();
  NoteReadFile(history.file, RunHistory.file);
  history.dates = RunHistory.datesRead;
  history.first = RunHistory.firstRead;
  history.latest = RunHistory.latestRead;
  for (const BulletinKindRow& kind : kBulletinKinds) {
    checkFacts.leftOut[kind.kind] = !KindWritten(kind.kind);
  }
  if (stagesDone == kStageCount) {
    history.dateBeforeLatest = RunHistory.entered == RecordOutcome::kBeforeLastDate;
    checkFacts.scanned = true;
    checkFacts.statistics = RunStatistics;
    checkFacts.logCtrlZAt = CallersLogEnd.ctrlZAt;
  }
  checkFacts.boardName.Assign(BbsNameGiven);
}

// A failure ends the check in the stage after the first `stagesDone`: its
// report as far as it got, the failure last. The failure's line is on
// standard error already.
void WriteCheckReportSoFar(std::size_t stagesDone) {
  NoteReadFiles(stagesDone);
  checkFacts.failure.Assign(RunEnd.firstToldLine);
  WriteAnswer(WriteCheckReport(checkFacts));
}

// Whether a run could write the file that `probed` and `probe` tell of. A
// refusal gives its reason in the words of the site the run would fail at,
// and is the check's failure when none came before it.
WriteVerdict VerdictOf(const OperationResult& probed, const platform::EntryProbe& probe,
                       FailureSite create, FailureSite commit, HostPath* reason, int* firstError) {
  if (!probed.Failed()) {
    return probe.kind == platform::EntryKind::kMissing ? WriteVerdict::kCreate
                                                       : WriteVerdict::kReplace;
  }
  FailureSite site = probe.refusedAtCommit ? commit : create;
  reason->Assign(FailureReason(probed, site));
  if (*firstError == 0) {
    *firstError = probed.ErrorNumber();
    checkFacts.failure.Assign(FailureLine(probed, site));
  }
  return WriteVerdict::kRefused;
}

// The bulletin files a normal run would write, each tried as its create
// and commit would try it. Gives the error number of the first that would
// fail, 0 when none would.
int CheckBulletins() {
  int firstError = 0;
  for (const BulletinKindRow& kind : kBulletinKinds) {
    if (!KindWritten(kind.kind)) continue;
    const std::string_view name = RunSettings.bulletinNames[kind.kind];
    CheckedBulletin& bulletin = checkFacts.bulletins[kind.kind];
    // A kind named NONE is written as NONE.BBS and .CLR and then erased,
    // so those creates can fail the run too.
    bulletin.none = IsNoneName(name);
    for (BulletinForm form : kForms) {
      CheckedBulletinFile& checked = form == BulletinForm::Plain ? bulletin.plain : bulletin.colour;
      platform::EntryProbe probe;
      HostPath hostPath = BulletinPath(kind.kind, form);
      OperationResult probed = platform::ProbeEntry(hostPath, &probe);
      checked.file = ReportedPath(probed.path, hostPath);
      checked.configuredName =
          probed.path.Empty() ? checked.file.name : BulletinEntryName(kind.kind, form);
      checked.size = probe.size;
      const BulletinFormSites& sites = BulletinSites(kind.kind, form);
      checked.verdict =
          VerdictOf(probed, probe, sites.create, sites.commit, &checked.reason, &firstError);
    }
  }
  return firstError;
}

// The history's file tried as the record would replace it, after the
// bulletins. Gives the error number of the first file that would fail.
int CheckHistoryFile(int firstError) {
  if (HistoryPath().empty()) return firstError;
  CheckedHistory& history = checkFacts.history;
  platform::EntryProbe probe;
  OperationResult probed = platform::ProbeEntry(HistoryPath(), &probe, platform::PathForm::kPosix);
  history.verdict = VerdictOf(probed, probe, SiteOf(FailureSiteName::CreateHistory),
                              SiteOf(FailureSiteName::CommitHistory), &history.reason, &firstError);
  return firstError;
}

// The outputs' files, each tried as its create and commit would try it;
// a run writes them after the history. Gives the error number of the
// first file that would fail.
int CheckOutputs(int firstError) {
  for (const OutputFileRow& output : kOutputFiles) {
    std::string_view path = OutputFileOf(output.kind);
    if (path.empty()) continue;
    CheckedOutputFile& checked = checkFacts.outputs[static_cast<std::size_t>(output.kind)];
    platform::EntryProbe probe;
    OperationResult probed = platform::ProbeEntry(path, &probe, platform::PathForm::kPosix);
    checked.path.Assign(probed.path.Empty() ? path : probed.path.View());
    checked.size = probe.size;
    checked.verdict =
        VerdictOf(probed, probe, output.create, output.commit, &checked.reason, &firstError);
  }
  return firstError;
}

void CheckLock() {
  bool held = false;
  HostPath firstBulletin = BulletinPath(BulletinKind::ModemConnection, BulletinForm::Plain);
  if (platform::ProbeDirectoryLock(firstBulletin, &held).Failed()) return;
  checkFacts.lock = held ? LockState::kHeld : LockState::kFree;
  checkFacts.lockDirectory =
      checkFacts.bulletins[BulletinKind::ModemConnection].plain.file.directory;
}

// Every file of the set stands in the text directory before the set is
// put in place, beside the earlier files it replaces then.
void CheckFreeSpace() {
  platform::FreeSpace space;
  HostPath firstBulletin = BulletinPath(BulletinKind::ModemConnection, BulletinForm::Plain);
  if (platform::ProbeFreeSpace(firstBulletin, &space).Failed()) return;
  std::int64_t needed = 0;
  for (const BulletinKindRow& kind : kBulletinKinds) {
    if (!KindWritten(kind.kind)) continue;
    for (BulletinForm form : kForms) {
      needed += InWholeBlocks(BulletinSize(kind.kind, form), space.blockSize);
    }
  }
  checkFacts.space = {true, space.bytesFree, needed};
}

[[noreturn]] void FinishCheck() {
  NoteReadFiles(kStageCount);
  int error = CheckOutputs(CheckHistoryFile(CheckBulletins()));
  CheckLock();
  CheckFreeSpace();
  int written = WriteAnswer(WriteCheckReport(checkFacts));
  if (error != 0) {
    TellOperator(checkFacts.failure);
    EndProgram(error);
  }
  EndProgram(written);
}

[[noreturn]] void FinishJson() {
  jsonFacts.dateStamp = DateStamp;
  jsonFacts.date = RunDate;
  jsonFacts.boardName.Assign(BbsNameGiven);
  jsonFacts.logPath = CallersLogFile.path;
  jsonFacts.statistics = RunStatistics;
  if (!HistoryPath().empty()) {
    jsonFacts.history = &RunHistory.history;
    jsonFacts.historyDays = &RunHistory.days;
  }
  for (const BulletinKindRow& kind : kBulletinKinds) {
    ReportedBulletin& bulletin = jsonFacts.bulletins[kind.kind];
    bulletin.none = !KindWritten(kind.kind) || IsNoneName(RunSettings.bulletinNames[kind.kind]);
    if (bulletin.none) continue;
    for (BulletinForm form : kForms) {
      platform::EntryProbe probe;
      HostPath hostPath = BulletinPath(kind.kind, form);
      OperationResult probed = platform::ProbeEntry(hostPath, &probe);
      (form == BulletinForm::Plain ? bulletin.plain : bulletin.colour) =
          ReportedPath(probed.path, hostPath);
    }
  }
  EndProgram(WriteAnswer(WriteJsonReport(jsonFacts)));
}

}  // namespace

void RunDryRun(CommandOutcome outcome) {
  HideScreen();
  bool check = outcome == CommandOutcome::kCheckRun;
  checkFacts = CheckFacts{};
  jsonFacts = JsonReportFacts{};

  std::size_t stagesDone = 0;
  try {
    for (const Stage& stage : kStages) {
      if (stage.inDryRun == InDryRun::kRuns) stage.run();
      ++stagesDone;
    }
  } catch (const RunEnded& ended) {
    // A failed --json leaves standard output empty; a break leaves it
    // empty in either dry run.
    if (check && !ended.byUserBreak) WriteCheckReportSoFar(stagesDone);
    throw;
  }

  if (check) FinishCheck();
  FinishJson();
}

}  // namespace vantor
