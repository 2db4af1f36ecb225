// vantor-web-demo PAGE [METRICS] < REPORT: writes the web page (and the
// metrics) of a run that has written its bulletins, from its report of
// `vantor --json` on standard input and the Colour files that the report
// names, through the report layer; docs/web-page.sh takes the demo board's
// screenshot from it. The metrics take the time of now as the run's.
#include <cstdio>
#include <ctime>
#include <iostream>
#include <iterator>
#include <string>

#include "report/metrics_text.h"
#include "run_page.h"

int main(int argc, char** argv) {
  using namespace vantor;
  if (argc < 2 || argc > 3) {
    std::fputs("usage: vantor-web-demo PAGE [METRICS] < REPORT\n", stderr);
    return 2;
  }
  std::string report(std::istreambuf_iterator<char>(std::cin), {});
  std::string why;
  std::optional<test::RunPage> page = test::RunPageOf(report, &why);
  if (!page) {
    std::fprintf(stderr, "vantor-web-demo: %s\n", why.c_str());
    return 1;
  }
  std::string_view html = WriteWebPage(*page->facts);
  if (html.empty()) {
    std::fputs("vantor-web-demo: the bulletins are too long for a page\n", stderr);
    return 1;
  }
  test::WriteWholeFile(argv[1], std::string(html));
  if (argc == 3) {
    std::string_view metrics = WriteMetricsText(
        page->facts->statistics, static_cast<std::int64_t>(std::time(nullptr)), nullptr);
    test::WriteWholeFile(argv[2], std::string(metrics));
  }
  return 0;
}
