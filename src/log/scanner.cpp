// Placeholder until the callers log is scanned.
#include "log/scanner.h"

namespace vantor {

void ScanCallersLog() {}

}  // namespace vantor
