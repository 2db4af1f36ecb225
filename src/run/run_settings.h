// The command line and VANTOR.CFG: what the run was asked to do.
#pragma once

#include "run/byte_string.h"

namespace vantor {

struct RunSettingsRecord {
  bool appendMode = false;
  ByteString combinedName;
  bool includeLocalLogons = true;
  ByteString bulletinNames[5];  // indexed 1 to 4 by bulletin kind
};

extern RunSettingsRecord RunSettings;

// The words the process was started with, after the program name; kept by
// main for ReadRunSettings.
void SetCommandLine(int argc, char** argv);

// Stage 2: fills RunSettings, or shows the help screen or an error and ends
// the run.
void ReadRunSettings();
[[noreturn]] void ShowHelpScreen();

}  // namespace vantor
