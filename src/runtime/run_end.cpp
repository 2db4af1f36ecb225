#include "runtime/run_end.h"

#include "base/colours.h"
#include "base/printable_text.h"
#include "platform/platform.h"
#include "runtime/console.h"

namespace vantor {

namespace {

void AppendHex4(ByteString& text, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) text.Append(kDigits[(value >> shift) & 15]);
}

}  // namespace

RunEndRecord RunEnd;

void TellOperator(std::string_view line) {
  if (RunEnd.firstToldLine.Empty()) RunEnd.firstToldLine.Assign(line);
  platform::WriteErrorLine(line);
}

void InformOperator(std::string_view line) { platform::WriteInformingLine(line); }

int WriteAnswer(std::string_view bytes) {
  int error = platform::WriteStandardOutput(bytes);
  if (error != 0) {
    FailureLineText line("vantor: standard output could not be written: ");
    std::string_view reason = platform::ReasonOfFailure(error);
    AppendPrintable(line, reason.empty() ? ReasonOfErrorNumber(error) : reason);
    TellOperator(line);
  }
  return error;
}

std::string_view ReasonOfErrorNumber(int errorNumber) {
  switch (errorNumber) {
    case 2:
    case 3:  // a directory of the path is missing
      return "No such file or directory";
    case 4:
      return "Too many open files";
    case 5:
      return "Permission denied";
    case 15:
      return "no drive table maps the drive";
    case 33:
      return "another process has held the lock for a minute";
    case 101:
      return "No space left on device";
    case 150:
      return "Read-only file system";
    case 162:
      return "Input/output error";
    default:
      return "the system refused";
  }
}

FailureLineText FailureLine(int errorNumber, FailureSite site, std::string_view path) {
  FailureLineText line("vantor: ");
  const FailureSiteRow* row = FailureSiteAt(site);
  line.Append(row != nullptr ? row->doing : "cannot go on");
  if (row != nullptr && row->namesFile == kNamesFile) {
    if (path.empty()) path = platform::PathOfLastOperation();
    if (!path.empty()) {
      line.Append(' ');
      AppendPrintable(line, path);
    }
  }
  line.Append(": ");
  AppendPrintable(line, FailureReason(errorNumber, site));
  return line;
}

std::string_view FailureReason(int errorNumber, FailureSite site) {
  const FailureSiteRow* row = FailureSiteAt(site);
  std::string_view reason = row != nullptr ? row->reason : std::string_view();
  if (reason.empty()) reason = platform::ReasonOfFailure(errorNumber);
  if (reason.empty()) reason = ReasonOfErrorNumber(errorNumber);
  return reason;
}

FailureLineText NotFoundLine(std::string_view name, int errorNumber) {
  std::string_view path = platform::PathOfLastOperation();
  std::string_view reason = platform::ReasonOfFailure(errorNumber);
  if (reason.empty()) reason = ReasonOfErrorNumber(errorNumber);
  FailureLineText line("vantor: ");
  if (errorNumber == 2 || errorNumber == 3) {
    std::size_t slash = path.rfind('/');
    line.Append(name);
    line.Append(" not found in ");
    AppendPrintable(line, slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
  } else {
    line.Append("cannot open ");
    AppendPrintable(line, path);
  }
  line.Append(": ");
  AppendPrintable(line, reason);
  return line;
}

void RunFailureReport(int errorNumber, FailureSite site, std::string_view path) {
  ByteString line("Runtime error ");
  int shown = errorNumber & 0xFF;
  line.Append(static_cast<char>('0' + shown / 100));
  line.Append(static_cast<char>('0' + shown / 10 % 10));
  line.Append(static_cast<char>('0' + shown % 10));
  line.Append(" at ");
  AppendHex4(line, site.segment);
  line.Append(':');
  AppendHex4(line, site.offset);
  line.Append(".\r\n");
  ModelWrite(Screen, line, nullptr);
  TellOperator(FailureLine(errorNumber, site, path));
  RestoreCursor();
  EndProgram(shown);
}

void EndWithOwnMessage(std::string_view operatorLine, std::string_view screenLine,
                       std::string_view whiteLine, ColourAtEnd colour, CursorAtEnd cursor) {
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
  if (!ScreenHidden()) platform::EndProcess(Screen, ended.exitCode);
  platform::EndProcessWithoutScreen(ended.exitCode);
}

}  // namespace vantor
