// The stage of --metrics: the run's figures in the Prometheus text format,
// written as its file for node_exporter's textfile collector, which reads
// only whole files: the new file is renamed over the earlier one.
#pragma once

namespace vantor {

// After the web page, with --metrics: the figures of the run and the time
// it read its date.
void WriteMetricsFile();

}  // namespace vantor
