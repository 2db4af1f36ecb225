/*
 * Sets up signal handling and the command line, then runs the program.
 */
#include "platform/platform.h"
#include "run/run_program.h"
#include "run/run_settings.h"

int main(int argc, char** argv) {
  vantor::platform::InstallSignalHandlers();
  vantor::SetCommandLine(argc, argv);
  vantor::RunProgram();
}
