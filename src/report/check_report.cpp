/*
 * Turns the filled CheckFacts into the text an operator reads, without opening a file itself.
 * WriteCheckReport empties the process-wide buffer, then lets the small writers append to it in a
 * fixed order: files read, board, history, bulletins, outputs, lock, figures, warnings, last line.
 * A writer whose fact was not reached appends nothing, so the absent lines show how far the check
 * came. Paths and names pass through AppendPrintable, CP437 names after their conversion in
 * AppendCp437. The view given back points into the shared buffer and holds until the next call.
 */
#include "report/check_report.h"

#include "base/cp437.h"
#include "base/number_text.h"
#include "base/printable_text.h"
#include "log/scanner.h"
#include "report/utf8_text.h"

namespace vantor {

namespace {

// Fixed at compile time from counts written by hand in CheckReportBound: a new line, path or name
// in the report has to be counted there too.
constexpr std::size_t kCheckReportCapacity = CheckReportBound();

using CheckReportText = FixedBytes<kCheckReportCapacity>;

// The report of the check, written once at its end.
CheckReportText checkReport;

// The labels stand in a column of this width, the facts after them.
constexpr std::size_t kLabelColumns = 16;

// "modem plain" and its colon fill 12 columns, so 4 blanks follow. A label has to stay below 15
// characters: from 15 on the loop adds no blank and the fact touches the colon.
void AppendLabel(CheckReportText& text, std::string_view label) {
  text.Append(label);
  text.Append(':');
  for (std::size_t column = label.size() + 1; column < kLabelColumns; ++column) text.Append(' ');
}

// A name of VANTOR.CFG or the node record as the UTF-8 of its CP437
// characters, which show every byte (the control bytes as the screen
// font's glyphs), then shown as outside text.
void AppendCp437(CheckReportText& text, std::string_view bytes) {
  char utf8[ByteString::kCapacity * kMaxUtf8PerByte];
  // The buffer has room for kCapacity bytes at their longest UTF-8, so longer input is cut before
  // the loop writes.
  if (bytes.size() > ByteString::kCapacity) bytes = bytes.substr(0, ByteString::kCapacity);
  std::size_t length = 0;
  for (char byte : bytes) length += Cp437ToUtf8(static_cast<unsigned char>(byte), utf8 + length);
  // The conversion has to come first: a lone 0x82 is not valid UTF-8, while its CP437 character,
  // é, passes as a letter.
  AppendPrintable(text, std::string_view(utf8, length));
}

void AppendFigure(CheckReportText& text, std::int64_t value) { AppendDecimal(text, value); }

void AppendSize(CheckReportText& text, std::int64_t size) {
  text.Append(" (");
  AppendFigure(text, size);
  text.Append(size == 1 ? " byte)" : " bytes)");
}

// No separator is added, so the directory must bring its own final slash. It is a host path and
// skips the CP437 step that the name needs.
void AppendBulletinPath(CheckReportText& text, const ReportedFile& file) {
  AppendPrintable(text, file.directory);
  AppendCp437(text, file.name);
}

void WriteFileLine(CheckReportText& text, std::string_view label, const CheckedFile& file) {
  if (file.state == FileState::kNotReached) return;
  AppendLabel(text, label);
  AppendPrintable(text, file.path);
  // Past the return above only found and missing are left, and a missing file has no size to show.
  if (file.state == FileState::kFound) {
    AppendSize(text, file.size);
  } else {
    text.Append(": not found");
  }
  text.Append('\n');
}

// The end of a file's line: whether a run could write it, and why not.
void AppendVerdict(CheckReportText& text, WriteVerdict verdict, std::int64_t size,
                   std::string_view reason) {
  switch (verdict) {
    case WriteVerdict::kCreate:
      text.Append(": can be created");
      break;
    case WriteVerdict::kReplace:
      AppendSize(text, size);
      text.Append(": can be replaced");
      break;
    case WriteVerdict::kRefused:
      text.Append(": cannot be written: ");
      AppendPrintable(text, reason);
      break;
    // Adds no words; the callers return before this for a file not tried.
    case WriteVerdict::kNotTried:
      break;
  }
  text.Append('\n');
}

// The label is put together from kind and form: "general" and "colour" make 14 characters, the
// longest that still leaves a blank before the fact.
void WriteBulletinFileLine(CheckReportText& text, std::string_view kind, std::string_view form,
                           const CheckedBulletinFile& checked) {
  if (checked.verdict == WriteVerdict::kNotTried) return;
  ByteString label(kind);
  label.Append(' ');
  label.Append(form);
  AppendLabel(text, label);
  AppendBulletinPath(text, checked.file);
  AppendVerdict(text, checked.verdict, checked.size, checked.reason);
}

void WriteOutputFileLine(CheckReportText& text, std::string_view label,
                         const CheckedOutputFile& checked) {
  if (checked.verdict == WriteVerdict::kNotTried) return;
  AppendLabel(text, label);
  AppendPrintable(text, checked.path);
  AppendVerdict(text, checked.verdict, checked.size, checked.reason);
}

void AppendIsoDate(CheckReportText& text, platform::LocalDate date) { text.Append(IsoDate(date)); }

// The history's file, its dates and where they begin, and whether the
// record can replace it.
void WriteHistoryLine(CheckReportText& text, const CheckedHistory& history) {
  // Without --history there is no line at all, even if the other fields were filled.
  if (!history.kept || history.file.state == FileState::kNotReached) return;
  AppendLabel(text, "history");
  AppendPrintable(text, history.file.path);
  if (history.file.state == FileState::kMissing) {
    text.Append(": not there yet, made at the first record");
  } else {
    AppendSize(text, history.file.size);
    text.Append(": ");
    AppendFigure(text, static_cast<std::int64_t>(history.dates));
    text.Append(history.dates == 1 ? " date" : " dates");
    // With no dates, first and latest hold nothing to show, so the line ends after "0 dates".
    if (history.dates != 0) {
      text.Append(", recorded since ");
      AppendIsoDate(text, history.first);
      text.Append(", the latest ");
      AppendIsoDate(text, history.latest);
    }
  }
  // Follows either branch, since a history not there yet can be refused as well. The other
  // verdicts add no words.
  if (history.verdict == WriteVerdict::kRefused) {
    text.Append("; cannot be written: ");
    AppendPrintable(text, history.reason);
  }
  text.Append('\n');
}

void WriteFigureLine(CheckReportText& text, std::string_view label, std::int64_t value) {
  AppendLabel(text, label);
  AppendFigure(text, value);
  text.Append('\n');
}

void WriteCaseWarning(CheckReportText& text, const CheckedBulletinFile& checked) {
  if (checked.verdict == WriteVerdict::kNotTried) return;
  // Tests only that the two names differ; that they differ just in letter case rests on how the
  // facts were filled. An empty configured name means there is nothing to compare.
  if (checked.configuredName.Empty() || checked.configuredName == checked.file.name.View()) return;
  text.Append("warning: the bulletin name ");
  AppendCp437(text, checked.configuredName);
  text.Append(" stands for the existing ");
  AppendBulletinPath(text, checked.file);
  text.Append(", which differs from it only in letter case\n");
}

// A kind named NONE is written and never kept: the files of that name that
// are there now go when the run ends. Two kinds named NONE name the same
// files.
void WriteNoneWarnings(CheckReportText& text, const CheckFacts& facts) {
  for (const CheckedBulletin& bulletin : facts.bulletins) {
    if (!bulletin.none) continue;
    for (const CheckedBulletinFile* checked : {&bulletin.plain, &bulletin.colour}) {
      // kReplace is the verdict that tells of an earlier file; with kCreate there is nothing to
      // erase.
      if (checked->verdict != WriteVerdict::kReplace) continue;
      text.Append("warning: ");
      AppendCp437(text, checked->file.name);
      text.Append(" in the text directory will be erased\n");
    }
    // Stops after the first kind named NONE, as a second one would repeat the same warnings.
    return;
  }
}

void WriteSettingsWarnings(CheckReportText& text, const CheckFacts& facts) {
  if (facts.byteOrderMarkPassedOver) {
    text.Append("warning: VANTOR.CFG begins with a UTF-8 byte-order mark, which was passed over\n");
  }
  // Goes by the table rather than by facts.bulletins because the row holds the line number in
  // VANTOR.CFG. leftOut is not asked, so a kind the run does not write is warned of too.
  for (const BulletinKindRow& kind : kBulletinKinds) {
    const CheckedBulletin& bulletin = facts.bulletins[kind.kind];
    if (!bulletin.endBlanksDropped) continue;
    text.Append("warning: the bulletin name ");
    AppendCp437(text, bulletin.name);
    text.Append(" on line ");
    AppendFigure(text, kind.configLine);
    text.Append(" of VANTOR.CFG had blanks at its end, which were dropped\n");
  }
}

// Warnings never change the last line of the report: that depends on facts.failure alone.
void WriteWarnings(CheckReportText& text, const CheckFacts& facts) {
  WriteSettingsWarnings(text, facts);
  // Starts at a full room, not past it. With a room of 28, a text of 27 is silent, 28 warns of a
  // longer one, and 40 is told to run into the next field.
  if (facts.nodeRecordRead && facts.logDirectoryText.Size() >= kLogDirectoryRoom) {
    text.Append("warning: the log directory text ");
    AppendCp437(text, facts.logDirectoryText);
    text.Append(" of SFNODE.DAT takes ");
    AppendFigure(text, static_cast<std::int64_t>(facts.logDirectoryText.Size()));
    text.Append(" characters of its room of ");
    AppendFigure(text, kLogDirectoryRoom);
    text.Append(facts.logDirectoryText.Size() > kLogDirectoryRoom
                    ? ": it runs into the text directory's field\n"
                    : ": a longer one would run into the text directory's field\n");
  }
  // scanned tells a log without lines from a log that was not scanned, whose figures are zero as
  // well.
  if (facts.scanned && facts.statistics.linesScanned == 0) {
    text.Append("warning: the callers log ");
    AppendPrintable(text, facts.callersLog.path);
    text.Append(" has no line at all\n");
  }
  // A Ctrl-Z as the last byte is the end of a DOS text file.
  if (facts.scanned && facts.logCtrlZAt >= 0 && facts.logCtrlZAt + 1 < facts.callersLog.size) {
    text.Append("warning: the callers log ends at byte ");
    AppendFigure(text, facts.logCtrlZAt);
    text.Append(" of ");
    AppendFigure(text, facts.callersLog.size);
    text.Append(": a Ctrl-Z there ends the counting\n");
  }
  // Exactly enough room is no warning. While known is false, bytesFree may still be its default 0,
  // which would look like a full disk.
  if (facts.space.known && facts.space.bytesNeeded > facts.space.bytesFree) {
    text.Append("warning: the text directory has ");
    AppendFigure(text, facts.space.bytesFree);
    text.Append(" bytes free and this run's bulletins need ");
    AppendFigure(text, facts.space.bytesNeeded);
    text.Append('\n');
  }
  if (facts.history.kept && facts.history.dateBeforeLatest) {
    text.Append("warning: the run's date is before the history's latest date ");
    AppendIsoDate(text, facts.history.latest);
    text.Append(": a run records nothing\n");
  }
  WriteNoneWarnings(text, facts);
  for (const CheckedBulletin& bulletin : facts.bulletins) {
    // Kinds named NONE have had their own warnings from WriteNoneWarnings.
    if (bulletin.none) continue;
    WriteCaseWarning(text, bulletin.plain);
    WriteCaseWarning(text, bulletin.colour);
  }
  // The counterpart of the "board" line: a report has either that line or this warning.
  if (facts.boardName.Empty()) {
    text.Append("warning: VANTOR_BBS_NAME is unset or empty: the bulletins show no board name\n");
  }
}

}  // namespace

std::string_view WriteCheckReport(const CheckFacts& facts) {
  CheckReportText& text = checkReport;
  // Without this a second report would be appended to the first, as the buffer lasts as long as
  // the process.
  text.length = 0;

  WriteFileLine(text, "VANTOR.CFG", facts.configFile);
  WriteFileLine(text, "SFNODE.DAT", facts.nodeFile);
  WriteFileLine(text, "callers log", facts.callersLog);
  if (!facts.boardName.Empty()) {
    AppendLabel(text, "board");
    AppendPrintable(text, facts.boardName);
    text.Append('\n');
  }

  WriteHistoryLine(text, facts.history);
  for (const BulletinKindRow& kind : kBulletinKinds) {
    const CheckedBulletin& bulletin = facts.bulletins[kind.kind];
    // Asked before none, so a kind left out has no line even when it is named NONE.
    if (facts.leftOut[kind.kind]) continue;
    if (bulletin.none) {
      AppendLabel(text, kind.reportName);
      text.Append("NONE: not written\n");
      continue;
    }
    WriteBulletinFileLine(text, kind.reportName, "plain", bulletin.plain);
    WriteBulletinFileLine(text, kind.reportName, "colour", bulletin.colour);
  }
  // The table gives the order of the lines, while the enum's value picks the place in outputs.
  for (const OutputFileRow& output : kOutputFiles) {
    WriteOutputFileLine(text, output.reportName,
                        facts.outputs[static_cast<std::size_t>(output.kind)]);
  }
  if (facts.lock != LockState::kNotTried) {
    AppendLabel(text, "lock");
    AppendPrintable(text, facts.lockDirectory);
    text.Append(facts.lock == LockState::kFree ? ": free\n"
                                               : ": held by another process; a run waits for it\n");
  }

  // Unscanned figures would print as zeros that look counted, so the whole block is left out.
  if (facts.scanned) {
    const RunStatisticsRecord& figures = facts.statistics;
    WriteFigureLine(text, "lines", figures.linesScanned);
    WriteFigureLine(text, "calculations", CalculationsMade(figures.linesScanned));
    WriteFigureLine(text, "total calls", figures.CountOf(Event::Caller));
    WriteFigureLine(text, "CD-ROM total", figures.cdRomTotal);
    WriteFigureLine(text, "door total", figures.doorTotal);
    AppendLabel(text, "most-used door");
    // 0 stands for no door; otherwise the value is the door's own character, such as K, and is
    // appended as it is.
    if (figures.mostUsedDoor == 0) {
      text.Append("none");
    } else {
      text.Append(figures.mostUsedDoor);
    }
    text.Append('\n');
  }

  WriteWarnings(text, facts);

  if (facts.failure.Empty()) {
    text.Append("vantor: ready\n");
  } else {
    // A second pass through AppendPrintable would double the backslashes of escapes already made,
    // turning \x1B into \\x1B.
    text.Append(facts.failure);  // an operator's line, already shown as such
    text.Append('\n');
  }
  return text.View();
}

}  // namespace vantor
