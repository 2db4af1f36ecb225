// The field a bulletin shows a count in.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/number_text.h"

namespace vantor {

constexpr std::size_t kCounterFieldColumns = 4;

using CounterFieldText = FixedBytes<kMaxDecimalLength>;

// The decimal text of `value`, minus sign included, right-aligned in four
// columns. A longer text is given in full, and its row makes room for it
// (FitWideCounters): a count is never cut.
CounterFieldText CounterField(std::int64_t value);

}  // namespace vantor
