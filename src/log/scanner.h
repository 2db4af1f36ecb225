// The one pass over the callers log.
#pragma once

namespace vantor {

// Stage 8.
void ScanCallersLog();

}  // namespace vantor
