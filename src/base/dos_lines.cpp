/*
 * Fills the configuration's lines from blocks of bytes. The current line and a pending CR are kept
 * in `config`, so a block may end anywhere and the next call goes on from there.
 */
#include "base/dos_lines.h"

namespace vantor {

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFile = 26;

}  // namespace

bool ConfigComplete(const ConfigLines& config) {
  return config.endOfFile || config.current > kConfigLineCount;
}

void FeedConfigBytes(ConfigLines& config, std::string_view bytes) {
  for (char byte : bytes) {
    // Tested before each byte, so nothing is stored once `current` has passed kConfigLineCount.
    if (ConfigComplete(config)) return;
    if (config.afterCarriageReturn) {
      config.afterCarriageReturn = false;
      if (byte == kLineFeed) continue;
    }
    if (byte == kEndOfFile) {
      config.endOfFile = true;
    } else if (byte == kCarriageReturn) {
      ++config.current;
      config.afterCarriageReturn = true;
    } else {
      // Bytes past the 255th are dropped up to the line end.
      config.lines[config.current].Append(byte);
    }
  }
}

}  // namespace vantor
