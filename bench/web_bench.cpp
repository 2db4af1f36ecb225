// The web page and the metrics of the demo board (the sample board of
// `cmake --workflow --preset demo`: 30 days, seed 1996, a history of 400
// days, the name "Café Olé BBS"), made once in a directory of its own by
// build-bench/vantor and build-bench/vantor-sample-board before the
// benchmarks run:
//
// - WebPage, Metrics, WebPageAndMetrics: the report layer's writers alone,
//   from the figures, the periods and the five Colour bulletins in memory;
// - RunsSideBySide: whole runs of build-bench/vantor on the board with its
//   history, standard output to /dev/null (so no tone waits), one without
//   the options and one with --html and --metrics in turn, each timed on
//   its own: the time a run adds for the page and the metrics (its five
//   Colour files read back, the periods of the history counted, each text
//   written to a temporary file, flushed to the disk and renamed over its
//   name) is the difference.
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
  test::RunPage page;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The history's periods, at the width of figures of a few digits.
const MetricsPeriods kPeriods = {{{3967, 319, 1060, 4353, 1564, 4098},
                                  {23536, 1495, 3408, 13160, 9000, 13509},
                                  {3967, 319, 1060, 4353, 1564, 4098},
                                  {3967, 319, 1060, 4353, 1564, 4098},
                                  {3967, 319, 1060, 4353, 1564, 4098}}};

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
    std::string commands =
        in + Quoted(VANTOR_SAMPLE_BOARD) +
        " --out . --days 30 --seed 1996 --history-days 400 >/dev/null && " + kEnvironment +
        Quoted(VANTOR_EXE) + " --history=history.jsonl </dev/null >/dev/null && " + kEnvironment +
        Quoted(VANTOR_EXE) + " --json --history=history.jsonl >" + Quoted(report);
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
    std::string_view metrics = WriteMetricsText(figures, 1798761600, &kPeriods);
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
    benchmark::DoNotOptimize(WriteMetricsText(facts.statistics, 1798761600, &kPeriods).data());
  }
}
BENCHMARK(WebPageAndMetrics)->Unit(benchmark::kMicrosecond);

// Runs build-bench/vantor once in the board's directory with `arguments`
// and gives its wall time in milliseconds.
double TimedRun(const std::vector<std::string>& arguments, char** environment,
                const posix_spawn_file_actions_t& actions, benchmark::State& state) {
  std::string program = VANTOR_EXE;
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  timespec start{};
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = 0;
  int status = 0;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environment) != 0 ||
      waitpid(child, &status, 0) != child || status != 0) {
    state.SkipWithError("the run failed");
    return 0;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
         static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

void RunsSideBySide(benchmark::State& state) {
  DemoBoard& board = Board();
  std::string sfpath = "SFPATH=" + board.directory + "/board";
  std::string name = "VANTOR_BBS_NAME=Caf\xC3\xA9 Ol\xC3\xA9 BBS";
  std::vector<char*> environment = {sfpath.data(), name.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (chdir(board.directory.c_str()) != 0) std::abort();
  const std::vector<std::string> without = {"--history=history.jsonl"};
  const std::vector<std::string> with = {"--history=history.jsonl", "--html=statistics.html",
                                         "--metrics=vantor.prom"};
  double withoutTotal = 0;
  double withTotal = 0;
  bool withFirst = false;
  for (auto _ : state) {
    // Each pair in the other order, so that neither gains from a warm cache.
    withFirst = !withFirst;
    if (withFirst) withTotal += TimedRun(with, environment.data(), actions, state);
    withoutTotal += TimedRun(without, environment.data(), actions, state);
    if (!withFirst) withTotal += TimedRun(with, environment.data(), actions, state);
  }
  posix_spawn_file_actions_destroy(&actions);
  double runs = static_cast<double>(state.iterations());
  state.counters["without_ms"] = withoutTotal / runs;
  state.counters["with_ms"] = withTotal / runs;
  state.counters["added_ms"] = (withTotal - withoutTotal) / runs;
}
BENCHMARK(RunsSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
