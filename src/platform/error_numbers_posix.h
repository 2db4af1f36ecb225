// The reason behind an error number, kept for the operator's error line.
#pragma once

#include <string_view>

namespace vantor::platform {

// Gives `errorNumber` and keeps `reason` as the reason of the failure: for
// the failures that the platform decides itself (a link of another
// account), which no errno names.
int FailBecause(int errorNumber, std::string_view reason);

}  // namespace vantor::platform
