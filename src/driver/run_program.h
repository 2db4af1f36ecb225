// The run driver: the stages of a run in their order (stages.h), and its end.
#pragma once

namespace vantor {

// The whole run; it ends by RunEnded, never by returning.
[[noreturn]] void RunProgram();
// The end of a full run: the final tone, then the run ended with 0.
[[noreturn]] void EndRun();

}  // namespace vantor
