/*
 * Stores the command line before RunProgram reads it, with signal handlers installed first.
 */
#include "driver/run_program.h"
#include "platform/platform.h"
#include "settings/run_settings.h"

int main(int argc, char** argv) {
  vantor::platform::InstallSignalHandlers();
  vantor::SetCommandLine(argc, argv);
  vantor::RunProgram();
}
