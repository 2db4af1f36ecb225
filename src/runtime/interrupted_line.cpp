#include "runtime/interrupted_line.h"

namespace vantor {

RunOutputRecord RunOutput;

}  // namespace vantor
