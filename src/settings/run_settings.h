// The command line and VANTOR.CFG: what the run was asked to do.
#pragma once

#include "base/byte_string.h"
#include "runtime/host_files.h"
#include "settings/bulletin_kind.h"
#include "settings/command_line.h"
#include "settings/config_lines.h"
#include "settings/help_screen.h"

namespace vantor {

// What the run was asked to do: a process-wide record, filled by the
// settings stage (ReadRunSettings) and read by every later stage that
// names a file or chooses a way (the count, the bulletins, the join, the
// history, the outputs, the dry runs); test::ResetProcess sets it back.
struct RunSettingsRecord {
  bool appendMode = false;
  ByteString combinedName;
  bool includeLocalLogons = true;
  ByKind<ByteString> bulletinNames;  // from VANTOR.CFG; empty in append mode
  ReadEntry configFile;              // VANTOR.CFG
  // What was passed over in VANTOR.CFG, for a report to tell: the UTF-8
  // byte-order mark at its start, and by kind the blanks at the end of its
  // bulletin name.
  bool byteOrderMarkPassedOver = false;
  ByKind<bool> endBlanksDropped;
  // --no-host-codes: the bulletins without the host's lead-in and trailer.
  bool hostCodesLeftOut = false;
  // The files of --html and --metrics as the operator gave them, POSIX
  // paths (views into the arguments, which stay for the whole process);
  // empty when not asked for.
  std::string_view webPageFile;
  std::string_view metricsFile;
};

extern RunSettingsRecord RunSettings;

// The words the process was started with, after the program name: a
// process-wide record, filled by main before the run (SetCommandLine) and
// read by the driver and the settings stage; test::ResetProcess sets it
// back.
extern CommandWords CommandLine;

// Splits argv[1..] into CommandLine; called by main before the run.
void SetCommandLine(int argc, char** argv);

// Before the console is set up: --help or --version as the first word is
// answered on standard output and the process ends with 0, the terminal
// untouched and no file read. Returns for every other command line.
void AnswerOnStandardOutput();

// Takes VANTOR_BBS_NAME as given (TakeBbsNameGiven), then fills
// RunSettings, or shows the help screen or an error and ends the run.
void ReadRunSettings();

// Ends the run as wrong parameters do, once the cursor is hidden: the
// operator's line names the option words `refused` (shown as outside text
// is) and then `why`, whose outside text is shown so already.
[[noreturn]] void ShowWrongOutputParameters(std::string_view refused, std::string_view why);

// The second line of each parameter error; empty for the other outcomes.
std::string_view ParameterErrorText(CommandOutcome outcome);

// The operator's stderr line of a parameter error: why it is one, and for
// wrong parameters the words refused.
FailureLineText ParameterErrorLine(CommandOutcome outcome, const CommandWords& words);

// Line 1 of VANTOR.CFG: exactly "N" leaves local logons out.
bool IncludesLocalLogons(std::string_view firstLine);

// A bulletin name of VANTOR.CFG without the blanks at its end, which DOS
// drops from a file name, so that "MODEM " names MODEM.BBS.
std::string_view WithoutEndBlanks(std::string_view name);

// What keeps a bulletin name of VANTOR.CFG from being used,
// in the words of its message ("Is Empty", "Is Not Valid"); empty when the
// name can be used.
std::string_view BulletinNameFault(std::string_view name);
// The same for the name of a kind that only a run with a history writes,
// which may be empty (none).
std::string_view HistoryBulletinNameFault(std::string_view name);

// The file of --history as the operator gave it, a POSIX path from the
// start directory; empty when the run keeps no history. Every output of
// the run that names a file is another file than this.
std::string_view HistoryPath();

// Whether this run writes `kind`: the four of every run always (a kind
// named NONE is written and then erased); the trends bulletin in a normal
// run with a history that names it.
bool KindWritten(BulletinKind kind);

}  // namespace vantor
