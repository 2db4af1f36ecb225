// Minimal system part: the screen model printed as text at the end.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"
#include "run/console.h"

namespace vantor::platform {

namespace {

// Written by the SIGINT handler and read by UserBreakPending. Nothing here clears it, so a break
// once seen stays pending until the process ends.
volatile std::sig_atomic_t userBreak = 0;

void OnInterrupt(int) { userBreak = 1; }

// CP437 to UTF-8 for the text dump.
void PutCp437(std::FILE* out, unsigned char byte) {
  // Indexed by byte - 128, so 0xFE takes entry 126, 0x25A0. The entries are 16 bits wide, so three
  // UTF-8 bytes are the most a character needs.
  static const char16_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  unsigned code = byte < 128 ? byte : kHigh[byte - 128];
  // A control code in a cell, such as CR or ESC, would upset the rows of the dump; a blank keeps
  // the columns aligned.
  if (code < 0x20) code = ' ';
  if (code < 0x80) {
    std::fputc(static_cast<int>(code), out);
  } else if (code < 0x800) {
    // 0x00E9 goes out as 0xC3 0xA9.
    std::fputc(static_cast<int>(0xC0 | (code >> 6)), out);
    std::fputc(static_cast<int>(0x80 | (code & 0x3F)), out);
  } else {
    // 0x25A0 goes out as 0xE2 0x96 0xA0.
    std::fputc(static_cast<int>(0xE0 | (code >> 12)), out);
    std::fputc(static_cast<int>(0x80 | ((code >> 6) & 0x3F)), out);
    std::fputc(static_cast<int>(0x80 | (code & 0x3F)), out);
  }
}

}  // namespace

ConsoleStartup StartConsole() { return ConsoleStartup{}; }
void ConsoleChanged(const ScreenModel&) {}
void FlushConsole(const ScreenModel&) {}

void StartTone(std::uint16_t) {}
void StopTone() {}
void Beep() {}
void Wait(std::uint16_t milliseconds) {
  // 1500 gives 1 s and 500000000 ns; the remainder keeps the nanoseconds below a full second, as
  // nanosleep demands.
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // When a signal interrupts the sleep, nanosleep stores the unslept time in `left`, so the next
  // round sleeps only the rest. Any other error ends the wait.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

LocalDate TodaysDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 99 and 11 become 1999 and 12.
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void InstallSignalHandlers() { std::signal(SIGINT, OnInterrupt); }
bool UserBreakPending() { return userBreak != 0; }
void ActOnTerminationSignal(const ScreenModel&) {}

void EndProcess(const ScreenModel& screen, int exitCode) {
  AbandonAllCreated();
  // Stays 0 when every cell is blank, and then nothing is printed.
  int lastRow = 0;
  for (int row = 1; row <= screen.rows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      if (screen.At(column, row).character != ' ') lastRow = row;
    }
  }
  for (int row = 1; row <= lastRow; ++row) {
    // A blank row above lastRow trims down to 0 and still gets its line feed, so the rows below
    // keep their places.
    int end = screen.columns;
    while (end > 0 && screen.At(end, row).character == ' ') --end;
    for (int column = 1; column <= end; ++column) {
      PutCp437(stdout, static_cast<unsigned char>(screen.At(column, row).character));
    }
    std::fputc('\n', stdout);
  }
  // _Exit runs no destructors or atexit handlers and need not flush stdio, so buffered rows could
  // be lost without this.
  std::fflush(stdout);
  std::_Exit(exitCode);
}

}  // namespace vantor::platform
