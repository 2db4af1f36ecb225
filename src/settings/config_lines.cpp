/*
 * Splits a file into lines as its bytes arrive in blocks of any size. The start is matched against
 * the byte-order mark until that is decided; from then on, bytes go to the DOS line reader.
 * EndConfigBytes must follow the last block, or a file ending inside the mark loses those bytes.
 */
#include "settings/config_lines.h"

namespace vantor {

namespace {

void FeedLines(ConfigLines& config, std::string_view bytes) {
  while (!bytes.empty() && !ConfigComplete(config)) {
    DosLineStep step = TakeDosLine(config.reader, bytes, config.lines[config.current]);
    bytes.remove_prefix(step.taken);
    if (step.lineEnded) ++config.current;
  }
}

// The start is not the mark: the part of it seen so far is the file's.
void DecideNoMark(ConfigLines& config) {
  config.startDecided = true;
  // Only their count was kept, so the held-back bytes are rebuilt from the mark they matched.
  FeedLines(config, kByteOrderMark.substr(0, config.markBytesSeen));
}

}  // namespace

bool ConfigComplete(const ConfigLines& config) {
  return config.reader.ended || config.current > config.wanted;
}

void FeedConfigBytes(ConfigLines& config, std::string_view bytes) {
  while (!config.startDecided && !bytes.empty()) {
    if (bytes[0] != kByteOrderMark[config.markBytesSeen]) {
      DecideNoMark(config);
      break;
    }
    bytes.remove_prefix(1);
    if (++config.markBytesSeen == kByteOrderMark.size()) {
      config.startDecided = true;
      config.byteOrderMark = true;
    }
  }
  FeedLines(config, bytes);
}

void EndConfigBytes(ConfigLines& config) {
  if (!config.startDecided) DecideNoMark(config);
}

}  // namespace vantor
