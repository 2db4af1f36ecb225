#include "settings/run_settings.h"

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/printable_text.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/host_files.h"
#include "runtime/run_end.h"
#include "settings/bbs_name.h"
#include "settings/config_lines.h"

namespace vantor {

RunSettingsRecord RunSettings;
CommandWords CommandLine;

namespace {

constexpr FailureSite kReadConfigSite = SiteOf(FailureSiteName::ReadConfig);
constexpr FailureSite kCloseConfigSite = SiteOf(FailureSiteName::CloseConfig);

constexpr std::string_view kConfigFileName = "VANTOR.CFG";

// Big enough that an ordinary file is one read, small enough for the stack.
constexpr std::size_t kConfigBlockSize = 4096;

[[noreturn]] void ShowParameterError(CommandOutcome outcome) {
  EndWithOwnMessage(ParameterErrorLine(outcome, CommandLine),
                    "  ■ Paramater Error, Halting The Program!"_cp437, ParameterErrorText(outcome),
                    ColourAtEnd::kAsLastShown, CursorAtEnd::kAsItIs);
}

// VANTOR.CFG missing, or a bulletin name in it that cannot be used: the
// screen's line, and the operator's on standard error.
[[noreturn]] void ShowConfigProblem(std::string_view line, std::string_view errorLine) {
  EndWithOwnMessage(errorLine, line, {}, ColourAtEnd::kLightGrey, CursorAtEnd::kAsItIs);
}

[[noreturn]] void ShowConfigNotFound(const OperationResult& opened) {
  ShowConfigProblem(" ■ Sorry... VANTOR.CFG Was Not Found"_cp437,
                    NotFoundLine(kConfigFileName, opened));
}

// A line's number is shown as one digit.
static_assert(LastBulletinNameLine() <= 9);

// The first bulletin name, in kind order, that cannot be used ends the run,
// before any bulletin is written.
void CheckBulletinNames() {
  for (const BulletinKindRow& kind : kBulletinKinds) {
    std::string_view name = RunSettings.bulletinNames[kind.kind];
    std::string_view fault = kind.runs == KindRuns::kWithHistory ? HistoryBulletinNameFault(name)
                                                                 : BulletinNameFault(name);
    if (fault.empty()) continue;
    const char lineDigit = static_cast<char>('0' + kind.configLine);
    ByteString line(" ■ Sorry... VANTOR.CFG Line "_cp437);
    line.Append(lineDigit);
    line.Append(' ');
    line.Append(fault);
    FailureLineText errorLine("vantor: cannot use ");
    AppendPrintable(errorLine, RunSettings.configFile.path);
    errorLine.Append(": line ");
    errorLine.Append(lineDigit);
    errorLine.Append(fault == "Is Empty" ? " is empty" : " holds a control character");
    ShowConfigProblem(line, errorLine);
  }
}

void ReadConfigFile() {
  FileHandle file;
  // Whatever keeps the file from opening, the operator is told it is missing.
  OperationResult opened = OpenForReadingActingOnSignals(kConfigFileName, &file);
  NoteOpenTried(RunSettings.configFile, opened, file);
  if (opened.Failed()) ShowConfigNotFound(opened);

  ConfigLines config;
  if (!HistoryPath().empty()) config.wanted = kConfigLineCount;
  char block[kConfigBlockSize];
  while (!ConfigComplete(config)) {
    std::size_t got = ReadOrFail(file, block, sizeof block, kReadConfigSite);
    if (got == 0) break;
    FeedConfigBytes(config, std::string_view(block, got));
  }
  EndConfigBytes(config);
  CloseReadingOrFail(file, kCloseConfigSite);

  RunSettings.byteOrderMarkPassedOver = config.byteOrderMark;
  RunSettings.includeLocalLogons = IncludesLocalLogons(config.lines[1]);
  for (const BulletinKindRow& kind : kBulletinKinds) {
    // Without a history the trends bulletin's line has no effect.
    if (kind.runs == KindRuns::kWithHistory && HistoryPath().empty()) continue;
    const ByteString& line = config.lines[kind.configLine];
    std::string_view name = WithoutEndBlanks(line);
    // NONE names no trends bulletin, as an empty line does: nothing is
    // written or erased for it.
    if (kind.runs == KindRuns::kWithHistory && name == "NONE") name = {};
    RunSettings.bulletinNames[kind.kind] = name;
    RunSettings.endBlanksDropped[kind.kind] = name.size() != line.Size();
  }
}

}  // namespace

std::string_view HistoryPath() { return HistoryPathGiven(CommandLine); }

bool KindWritten(BulletinKind kind) {
  if (KindRow(kind).runs == KindRuns::kEvery) return true;
  return !RunSettings.appendMode && !HistoryPath().empty() &&
         !RunSettings.bulletinNames[kind].Empty();
}

void SetCommandLine(int argc, char** argv) {
  CommandLine = CommandWords{};
  for (int i = 1; i < argc; ++i) AppendCommandWords(CommandLine, argv[i]);
}

std::string_view ParameterErrorText(CommandOutcome outcome) {
  switch (outcome) {
    case CommandOutcome::kWrongParameters:
      return "  ■ You Entered In The Wrong Paramaters!"_cp437;
    case CommandOutcome::kTooManyParameters:
      return "  ■ You Entered In Too Many Paramaters!"_cp437;
    case CommandOutcome::kMissingBulletinName:
      return "  ■ You Forgot To Include Your Bulletin Name!"_cp437;
    case CommandOutcome::kReservedBulletinName:
      return "  ■ You Can Not Use Temp1 To Temp4 As Your Bulletin Name!"_cp437;
    default:
      return {};
  }
}

FailureLineText ParameterErrorLine(CommandOutcome outcome, const CommandWords& words) {
  FailureLineText line("vantor: cannot take the command line: ");
  switch (outcome) {
    case CommandOutcome::kWrongParameters:
      line.Append("wrong parameters: ");
      AppendPrintable(line, RefusedWords(words));
      line.Append(" (see vantor --help)");
      break;
    case CommandOutcome::kTooManyParameters:
      line.Append("too many parameters (see vantor --help)");
      break;
    case CommandOutcome::kMissingBulletinName:
      line.Append("/A needs the name of the combined bulletin");
      break;
    case CommandOutcome::kReservedBulletinName:
      line.Append("Temp1 to Temp4 cannot be the name of the combined bulletin");
      break;
    default:
      break;
  }
  return line;
}

bool IncludesLocalLogons(std::string_view firstLine) { return firstLine != "N"; }

std::string_view WithoutEndBlanks(std::string_view name) {
  std::size_t end = name.find_last_not_of(' ');
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// A byte below 32 could not be given to the system as part of a path: a
// byte 0 would end it early, the rest DOS refuses in a name.
std::string_view BulletinNameFault(std::string_view name) {
  if (name.empty()) return "Is Empty";
  return HistoryBulletinNameFault(name);
}

std::string_view HistoryBulletinNameFault(std::string_view name) {
  for (char byte : name) {
    if (static_cast<unsigned char>(byte) < 32) return "Is Not Valid";
  }
  return {};
}

void AnswerOnStandardOutput() {
  CommandOutcome outcome = DecideCommandOutcome(CommandLine);
  if (!AnswersOnStandardOutput(outcome)) return;
  HideScreen();
  EndProgram(WriteAnswer(outcome == CommandOutcome::kUsageText ? kUsageText : kVersionLine));
}

void ReadRunSettings() {
  TakeBbsNameGiven();
  CommandOutcome outcome = DecideCommandOutcome(CommandLine);
  if (outcome == CommandOutcome::kHelpScreen) ShowHelpScreen();
  // From here every end but a failure writes nothing to standard output.
  if (QuietAsked(CommandLine)) platform::MakeOutputQuiet();

  RunSettings.appendMode = CommandLine.count > 0 && IsAppendSwitch(CommandLine.first);
  // A missing VANTOR.CFG is reported before a parameter error.
  if (ReadsConfigFile(CommandLine)) ReadConfigFile();

  if (!ParameterErrorText(outcome).empty()) ShowParameterError(outcome);
  if (!RunSettings.appendMode) CheckBulletinNames();
  RunSettings.combinedName = CommandLine.second;
  RunSettings.hostCodesLeftOut = CommandLine.given[kNoHostCodesOption] > 0;
  RunSettings.webPageFile = OptionValue(CommandLine, kHtmlOption);
  RunSettings.metricsFile = OptionValue(CommandLine, kMetricsOption);
}

void ShowWrongOutputParameters(std::string_view refused, std::string_view why) {
  FailureLineText line("vantor: cannot take the command line: wrong parameters: ");
  AppendPrintable(line, refused);
  line.Append(' ');
  line.Append(why);
  line.Append(" (see vantor --help)");
  EndWithOwnMessage(line, "  ■ Paramater Error, Halting The Program!"_cp437,
                    ParameterErrorText(CommandOutcome::kWrongParameters), ColourAtEnd::kAsLastShown,
                    CursorAtEnd::kRestored);
}

}  // namespace vantor
