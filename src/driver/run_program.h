// The run driver: the fifteen stages in their order.
#pragma once

namespace vantor {

[[noreturn]] void RunProgram();
void ShowBanner();
[[noreturn]] void EndRun();

}  // namespace vantor
