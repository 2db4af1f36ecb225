// Failures from errno, translated in this one place, and the failures the
// platform decides itself, in its own words.
#pragma once

#include <string_view>

#include "base/operation_result.h"

namespace vantor::platform {

// Whether the operation wrote: a write turns the disk-full family (ENOSPC,
// EDQUOT, EFBIG) into kDiskFull.
enum class Writing : bool { kNo, kYes };

// The platform's code for an errno value.
ErrorCode CodeOfErrno(int errnoValue, Writing writing = Writing::kNo);

// The failure that `errnoValue` (not 0) gives, in the system's words, about
// `path`.
OperationResult SystemFailure(int errnoValue, std::string_view path,
                              Writing writing = Writing::kNo);

// A refusal the platform decides itself, which no errno names: `code` in
// the platform's own `reason`, about `path`.
OperationResult OwnFailure(ErrorCode code, std::string_view reason, std::string_view path);

}  // namespace vantor::platform
