// The web page and the metrics of the demo board (the sample board of
// `cmake --workflow --preset demo`: 30 days, seed 1996, the name "Café Olé
// BBS"), made once in a directory of its own by build-bench/vantor and
// build-bench/vantor-sample-board before the benchmarks run:
//
// - WebPage, Metrics, WebPageAndMetrics: the report layer's writers alone,
//   from the figures and the four Colour bulletins in memory;
// - WebPageAndMetricsWithFiles: what a run adds for both files: the four
//   Colour files read back, and each text written to a temporary file,
//   flushed to the disk and renamed over its name;
// - NormalRun, beside them for scale: a whole run of build-bench/vantor on
//   the board, standard output to /dev/null (so no tone waits).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "report/metrics_text.h"
#include "report/web_page.h"
#include "run_page.h"

extern char** environ;

namespace {

using namespace vantor;

struct DemoBoard {
  std::string directory;
  std::vector<std::string> colourFiles;
  test::RunPage page;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

const char kEnvironment[] = "SFPATH=board VANTOR_BBS_NAME='Caf\xC3\xA9 Ol\xC3\xA9 BBS' ";

DemoBoard& Board() {
  static DemoBoard board = [] {
    DemoBoard made;
    char directory[] = "/tmp/vantor-web-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) std::abort();
    made.directory = directory;
    std::atexit([] { std::filesystem::remove_all(Board().directory); });
    std::string in = "cd " + Quoted(made.directory) + " && ";
    std::string report = made.directory + "/report.json";
    std::string commands = in + Quoted(VANTOR_SAMPLE_BOARD) + " --out . --days 30 --seed 1996" +
                           " >/dev/null && " + kEnvironment + Quoted(VANTOR_EXE) +
                           " </dev/null >/dev/null && " + kEnvironment + Quoted(VANTOR_EXE) +
                           " --json >" + Quoted(report);
    if (std::system(commands.c_str()) != 0) {
      std::fprintf(stderr, "web_bench: the demo board could not be made in %s\n", directory);
      std::exit(1);
    }
    std::string json = test::ReadWholeFile(report);
    std::string why;
    std::optional<test::RunPage> page = test::RunPageOf(json, &why);
    if (!page) {
      std::fprintf(stderr, "web_bench: %s\n", why.c_str());
      std::exit(1);
    }
    made.page = std::move(*page);
    std::optional<test::JsonValue> parsed = test::ParseJson(json);
    for (const test::JsonMember& kind : parsed->Find("bulletins")->members) {
      if (kind.second.kind != test::JsonValue::kNull) {
        made.colourFiles.push_back(kind.second.Find("colour")->string);
      }
    }
    return made;
  }();
  return board;
}

void WebPage(benchmark::State& state) {
  const WebPageFacts& facts = *Board().page.facts;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string_view page = WriteWebPage(facts);
    benchmark::DoNotOptimize(page.data());
    bytes = page.size();
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WebPage)->Unit(benchmark::kMicrosecond);

void Metrics(benchmark::State& state) {
  const RunStatisticsRecord& figures = Board().page.facts->statistics;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string_view metrics = WriteMetricsText(figures, 1798761600, nullptr);
    benchmark::DoNotOptimize(metrics.data());
    bytes = metrics.size();
  }
  state.counters["metrics_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(Metrics)->Unit(benchmark::kMicrosecond);

void WebPageAndMetrics(benchmark::State& state) {
  const WebPageFacts& facts = *Board().page.facts;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteWebPage(facts).data());
    benchmark::DoNotOptimize(WriteMetricsText(facts.statistics, 1798761600, nullptr).data());
  }
}
BENCHMARK(WebPageAndMetrics)->Unit(benchmark::kMicrosecond);

// Writes `text` to a temporary file beside `path`, flushed to the disk,
// and renames it over `path`.
void ReplaceFile(const std::string& path, std::string_view text) {
  std::string temporary = path + ".tmp";
  int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0 || write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      fsync(file) != 0 || close(file) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
    std::abort();
  }
}

void WebPageAndMetricsWithFiles(benchmark::State& state) {
  DemoBoard& board = Board();
  WebPageFacts& facts = *board.page.facts;
  static char colour[kWebPageColourBytes];
  std::string page = board.directory + "/statistics.html";
  std::string metrics = board.directory + "/vantor.prom";
  for (auto _ : state) {
    std::size_t used = 0;
    facts.bulletinCount = 0;
    for (const std::string& path : board.colourFiles) {
      int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ssize_t got = read(file, colour + used, sizeof colour - used);
      if (file < 0 || got < 0 || close(file) != 0) std::abort();
      facts.bulletins[facts.bulletinCount++] = std::string_view(colour + used, got);
      used += static_cast<std::size_t>(got);
    }
    ReplaceFile(page, WriteWebPage(facts));
    ReplaceFile(metrics, WriteMetricsText(facts.statistics, std::time(nullptr), nullptr));
  }
}
BENCHMARK(WebPageAndMetricsWithFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void NormalRun(benchmark::State& state) {
  DemoBoard& board = Board();
  std::string sfpath = "SFPATH=" + board.directory + "/board";
  std::string name = "VANTOR_BBS_NAME=Caf\xC3\xA9 Ol\xC3\xA9 BBS";
  std::vector<char*> environment = {sfpath.data(), name.data(), nullptr};
  std::string program = VANTOR_EXE;
  char* arguments[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (chdir(board.directory.c_str()) != 0) std::abort();
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data()) !=
            0 ||
        waitpid(child, &status, 0) != child || status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(NormalRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
