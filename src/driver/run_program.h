// The run driver: the stages of a run in their order, and its end.
#pragma once

namespace vantor {

[[noreturn]] void RunProgram();
void ShowBanner();
[[noreturn]] void EndRun();

}  // namespace vantor
