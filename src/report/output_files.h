// The run's outputs besides the bulletins, each a file the operator names
// with its option: where it goes, the check that it names no file that
// another file of the run names, and its writing as a new file put in
// place over the earlier one, whole or not at all.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "base/failure_sites.h"
#include "platform/platform.h"

namespace vantor {

enum class OutputKind { kWebPage, kMetrics };

struct OutputFileRow {
  OutputKind kind;
  std::string_view option;      // the option that names its file
  std::string_view reportName;  // its label in --check
  FailureSite create;
  FailureSite write;
  FailureSite commit;
};

// The outputs in the order a run writes them, after the bulletins.
inline constexpr OutputFileRow kOutputFiles[] = {
    {OutputKind::kWebPage, "--html", "web page", SiteOf(FailureSiteName::WebPageCreate),
     SiteOf(FailureSiteName::WebPageWrite), SiteOf(FailureSiteName::WebPageCommit)},
    {OutputKind::kMetrics, "--metrics", "metrics", SiteOf(FailureSiteName::MetricsCreate),
     SiteOf(FailureSiteName::MetricsWrite), SiteOf(FailureSiteName::MetricsCommit)},
};
inline constexpr std::size_t kOutputFileCount = std::size(kOutputFiles);

constexpr const OutputFileRow& OutputRow(OutputKind kind) {
  return kOutputFiles[static_cast<std::size_t>(kind)];
}

constexpr bool OutputRowsInOrder() {
  std::size_t i = 0;
  for (const OutputFileRow& row : kOutputFiles) {
    if (static_cast<std::size_t>(row.kind) != i++) return false;
  }
  return true;
}
static_assert(OutputRowsInOrder(), "a row of kOutputFiles stands out of OutputKind's order");

// The file the operator gave for the output, a POSIX path taken from the
// start directory; empty when the output was not asked for.
std::string_view OutputFileOf(OutputKind kind);

// Whether two entries, as platform::IdentifyEntry found them, are one file:
// the same file where both are there, or the same name in one directory,
// letter case aside, as the host's file system takes names (a bulletin's
// name is matched so).
bool SameFile(const platform::EntryIdentity& a, const platform::EntryIdentity& b);

// The stage after the node record: a file named on the command line (the
// history's or an output's) that is the file of one named before it, or of
// any bulletin file the run writes (the temporary ones and the combined one
// in append mode), ends the run as wrong parameters, naming its option
// word and the other file.
void CheckOutputFiles();

// Writes `text` as the output's file: created beside the earlier file,
// which stays whole until the new one is complete and on the disk and is
// then put in its place, every step at the output's own failure site.
void WriteOutputFile(const OutputFileRow& output, std::string_view text);

}  // namespace vantor
