// vantor-scan-counts [DIR]: runs the scan stage on DIR/Callers.Log (the
// current directory by default) and prints its figures, one per line:
// "lines N", then "K COUNT" for keywords 1 to 84. With --keywords it prints
// the 84 keywords instead, one a line.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "log/keywords.h"
#include "log/scanner.h"
#include "log/statistics.h"
#include "platform_double.h"

int main(int argc, char** argv) {
  using namespace vantor;
  if (argc > 1 && std::strcmp(argv[1], "--keywords") == 0) {
    for (int k = 1; k <= kKeywordCount; ++k) {
      std::fwrite(EventKeyword(k).data(), 1, EventKeyword(k).size(), stdout);
      std::fputc('\n', stdout);
    }
    return 0;
  }
  if (argc > 1 && chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  test::ResetProcess();
  try {
    ScanCallersLog();
  } catch (const RunEnded& end) {
    std::fprintf(stderr, "vantor-scan-counts: the scan ended the run with %d\n", end.exitCode);
    return 1;
  }
  std::printf("lines %lld\n", static_cast<long long>(RunStatistics.linesScanned));
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::printf("%d %lld\n", k, static_cast<long long>(RunStatistics.counters[k]));
  }
  return 0;
}
