#include "driver/run_program.h"
#include "platform/platform.h"
#include "runtime/run_end.h"
#include "settings/run_settings.h"

int main(int argc, char** argv) {
  vantor::platform::InstallSignalHandlers();
  vantor::SetCommandLine(argc, argv);
  // Every run ends by RunEnded; the process ends here, once the stack has
  // unwound from the place the run ended.
  try {
    vantor::RunProgram();
  } catch (const vantor::RunEnded& ended) {
    vantor::EndProcessAfterRun(ended);
  }
}
