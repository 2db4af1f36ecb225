// Placeholder until the command line and VANTOR.CFG are read.
#include "run/run_settings.h"

#include "run/run_end.h"

namespace vantor {

RunSettingsRecord RunSettings;

void SetCommandLine(int, char**) {}
void ReadRunSettings() {}
void ShowHelpScreen() { EndProgram(0); }

}  // namespace vantor
