// The run's date as MM-DD-YY, made once.
#pragma once

#include "run/byte_string.h"

namespace vantor {

extern ByteString DateStamp;

// Stage 3.
void MakeDateStamp(char separator);

}  // namespace vantor
