/*
 * Cuts the configuration's bytes into lines, which may arrive in pieces: an unfinished line is
 * still the current one at the next call.
 */
#include "settings/config_lines.h"

namespace vantor {

bool ConfigComplete(const ConfigLines& config) {
  return config.reader.ended || config.current > kConfigLineCount;
}

void FeedConfigBytes(ConfigLines& config, std::string_view bytes) {
  // Completeness is tested before each step because `current` is the index used below.
  while (!bytes.empty() && !ConfigComplete(config)) {
    DosLineStep step = TakeDosLine(config.reader, bytes, config.lines[config.current]);
    bytes.remove_prefix(step.taken);
    if (step.lineEnded) ++config.current;
  }
}

}  // namespace vantor
