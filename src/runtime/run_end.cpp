/*
 * Builds the lines that explain a failure and ends the run. RunFailureReport and EndWithOwnMessage
 * tell the operator, write to the screen and finish in EndProgram, which throws RunEnded instead
 * of exiting, so the stack unwinds first. EndProcessAfterRun then turns the caught record into the
 * end of the process.
 */
#include "runtime/run_end.h"

#include "base/colours.h"
#include "base/printable_text.h"
#include "platform/platform.h"
#include "runtime/console.h"

namespace vantor {

namespace {

void AppendHex4(ByteString& text, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Takes four bits at a time from the top, keeping leading zeros: 0x0070 gives "0070".
  for (int shift = 12; shift >= 0; shift -= 4) text.Append(kDigits[(value >> shift) & 15]);
}

}  // namespace

RunEndRecord RunEnd;

void TellOperator(std::string_view line) {
  // Later lines never replace the first. InformOperator and WarnOperator bypass this record, so a
  // wait for a lock is not taken for the cause of a failure.
  if (RunEnd.firstToldLine.Empty()) RunEnd.firstToldLine.Assign(line);
  platform::WriteErrorLine(line);
}

void InformOperator(std::string_view line) { platform::WriteInformingLine(line); }

void WarnOperator(std::string_view line) { platform::WriteErrorLine(line); }

int WriteAnswer(std::string_view bytes) {
  OperationResult written = platform::WriteStandardOutput(bytes);
  if (written.Failed()) {
    FailureLineText line("vantor: standard output could not be written: ");
    AppendPrintable(line, written.Words());
    TellOperator(line);
  }
  return written.ErrorNumber();
}

FailureLineText FailureLine(const OperationResult& failure, FailureSite site,
                            std::string_view afterReason) {
  FailureLineText line("vantor: ");
  const FailureSiteRow* row = FailureSiteAt(site);
  // A site without a row still gives a full line, with general words and no file name.
  line.Append(row != nullptr ? row->doing : "cannot go on");
  if (row != nullptr && row->namesFile == kNamesFile && !failure.path.Empty()) {
    line.Append(' ');
    AppendPrintable(line, failure.path);
  }
  line.Append(": ");
  AppendPrintable(line, FailureReason(failure, site));
  line.Append(afterReason);
  return line;
}

std::string_view FailureReason(const OperationResult& failure, FailureSite site) {
  const FailureSiteRow* row = FailureSiteAt(site);
  std::string_view reason = row != nullptr ? row->reason : std::string_view();
  return reason.empty() ? failure.Words() : reason;
}

FailureLineText NotFoundLine(std::string_view name, const OperationResult& failure) {
  std::string_view path = failure.path;
  FailureLineText line("vantor: ");
  if (failure.code == ErrorCode::kFileNotFound || failure.code == ErrorCode::kPathNotFound) {
    std::size_t slash = path.rfind('/');
    line.Append(name);
    line.Append(" not found in ");
    // A slash at index 0 is the root itself and is kept: "/A.CFG" gives "/", while "/etc/A.CFG"
    // gives "/etc".
    AppendPrintable(line, slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
  } else {
    line.Append("cannot open ");
    AppendPrintable(line, path);
  }
  line.Append(": ");
  AppendPrintable(line, failure.Words());
  return line;
}

void RunFailureReport(const OperationResult& failure, FailureSite site,
                      std::string_view afterReason) {
  ByteString line("Runtime error ");
  // Only the low byte is shown, and the same number becomes the exit code, so the two agree. It
  // fits three digits: 33 is written as 0, 3, 3, and 258 would show as 002.
  int shown = failure.ErrorNumber() & 0xFF;
  line.Append(static_cast<char>('0' + shown / 100));
  line.Append(static_cast<char>('0' + shown / 10 % 10));
  line.Append(static_cast<char>('0' + shown % 10));
  line.Append(" at ");
  AppendHex4(line, site.segment);
  line.Append(':');
  AppendHex4(line, site.offset);
  line.Append(".\r\n");
  // Written to the model without WriteLine, so a pending break cannot cut the report short.
  // RestoreCursor below tells the platform that the screen changed.
  ModelWrite(Screen, line, nullptr);
  TellOperator(FailureLine(failure, site, afterReason));
  RestoreCursor();
  EndProgram(shown);
}

void EndWithOwnMessage(std::string_view operatorLine, std::string_view screenLine,
                       std::string_view whiteLine, ColourAtEnd colour, CursorAtEnd cursor) {
  // Comes before the screen lines, since WriteLine acts on a pending break and may end the run
  // there.
  TellOperator(operatorLine);
  SetTextColour(kLightMagenta);
  WriteLine(screenLine);
  if (!whiteLine.empty()) {
    SetTextColour(kWhite);
    WriteLine(whiteLine);
  }
  ErrorTone();
  EndOwnScreen(colour, cursor, kOwnMessageExitCode);
}

void EndOwnScreen(ColourAtEnd colour, CursorAtEnd cursor, int exitCode) {
  if (colour == ColourAtEnd::kLightGrey) SetTextColour(kLightGrey);
  if (cursor == CursorAtEnd::kRestored) RestoreCursor();
  EndProgram(exitCode);
}

void EndProgram(int exitCode) { throw RunEnded{exitCode}; }

void EndProcessAfterRun(const RunEnded& ended) {
  // Relies on EndProcess not returning: the call below is for a hidden screen alone.
  if (!ScreenHidden()) platform::EndProcess(Screen, ended.exitCode);
  platform::EndProcessWithoutScreen(ended.exitCode);
}

}  // namespace vantor
