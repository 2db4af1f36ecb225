#include "log/statistics.h"

namespace vantor {

RunStatisticsRecord RunStatistics;

}  // namespace vantor
