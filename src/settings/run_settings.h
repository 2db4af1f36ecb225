// The command line and VANTOR.CFG: what the run was asked to do.
#pragma once

#include "base/byte_string.h"
#include "runtime/host_files.h"
#include "settings/bulletin_kind.h"
#include "settings/command_line.h"
#include "settings/help_screen.h"

namespace vantor {

struct RunSettingsRecord {
  bool appendMode = false;
  ByteString combinedName;
  bool includeLocalLogons = true;
  ByKind<ByteString> bulletinNames;  // from VANTOR.CFG; empty in append mode
  ReadEntry configFile;              // VANTOR.CFG
};

extern RunSettingsRecord RunSettings;

// The words the process was started with, after the program name.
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

// The second line of each parameter error; empty for the other outcomes.
std::string_view ParameterErrorText(CommandOutcome outcome);

// Why a parameter error is one, in the operator's stderr line.
std::string_view ParameterErrorReason(CommandOutcome outcome);

// Line 1 of VANTOR.CFG: exactly "N" leaves local logons out.
bool IncludesLocalLogons(std::string_view firstLine);

// What keeps a bulletin name of VANTOR.CFG from being used,
// in the words of its message ("Is Empty", "Is Not Valid"); empty when the
// name can be used.
std::string_view BulletinNameFault(std::string_view name);

}  // namespace vantor
