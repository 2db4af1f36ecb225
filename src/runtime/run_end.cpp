#include "runtime/run_end.h"

#include "platform/platform.h"
#include "runtime/console.h"

namespace vantor {

namespace {

void AppendHex4(ByteString& text, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) text.Append(kDigits[(value >> shift) & 15]);
}

}  // namespace

void RunFailureReport(int errorNumber, FailureSite site) {
  ByteString line("Runtime error ");
  int shown = errorNumber & 0xFF;
  line.Append(static_cast<char>('0' + shown / 100));
  line.Append(static_cast<char>('0' + shown / 10 % 10));
  line.Append(static_cast<char>('0' + shown % 10));
  line.Append(" at ");
  AppendHex4(line, site.segment);
  line.Append(':');
  AppendHex4(line, site.offset);
  line.Append(".\r\n");
  ModelWrite(Screen, line, nullptr);
  RestoreCursor();
  EndProgram(shown);
}

void EndProgram(int exitCode) { platform::EndProcess(Screen, exitCode); }

}  // namespace vantor
