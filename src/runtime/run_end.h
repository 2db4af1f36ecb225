// The ends of a run that the program decides: the failure report of a file
// or directory operation, and the end of the run with an exit code, which
// throws RunEnded (run_ended.h). (The user break is acted on by the
// console, at its next write.)
#pragma once

#include <cstdint>
#include <string_view>

#include "base/byte_string.h"
#include "base/failure_sites.h"
#include "base/operation_result.h"
#include "platform/platform.h"
#include "runtime/run_ended.h"

namespace vantor {

// The exit code of the ends the program reports in its own words (a
// parameter error, VANTOR.CFG or SFNODE.DAT not found): a calling script must
// see that the run failed.
constexpr int kOwnMessageExitCode = 1;

// What an end in the program's own words leaves as it is, on purpose: the
// parameter error keeps its second line's white; the settings stage comes
// before the cursor is hidden, so it restores none.
enum class ColourAtEnd { kLightGrey, kAsLastShown };
enum class CursorAtEnd { kRestored, kAsItIs };

// Ends the run in the program's own words: tells the operator
// `operatorLine`, shows `screenLine` in light magenta and then `whiteLine`,
// when there is one, in white, sounds the error tone, sets the colour and
// cursor as asked and ends the run with kOwnMessageExitCode.
[[noreturn]] void EndWithOwnMessage(std::string_view operatorLine, std::string_view screenLine,
                                    std::string_view whiteLine, ColourAtEnd colour,
                                    CursorAtEnd cursor);

// The last steps of a screen the program ends in its own words: the colour
// and cursor as asked, then the end of the run with `exitCode`.
[[noreturn]] void EndOwnScreen(ColourAtEnd colour, CursorAtEnd cursor, int exitCode);

// Writes "Runtime error NNN at SSSS:OOOO." (NNN the failure's error
// number) and a line end at the cursor, tells the operator on standard
// error what failed and why (see FailureLine), makes the cursor visible and
// ends the run with that number. `afterReason`: the words that follow the
// reason, when the site has any, their outside text shown already
// (AppendPrintable).
[[noreturn]] void RunFailureReport(const OperationResult& failure, FailureSite site,
                                   std::string_view afterReason = {});

// The operator's line for a failure: "vantor: ", what the site was doing,
// the file the failure is about, ": " and the reason (the site's own, else
// the failure's words), then `afterReason`.
using FailureLineText = FixedBytes<8192>;
FailureLineText FailureLine(const OperationResult& failure, FailureSite site,
                            std::string_view afterReason = {});

// The reason part of that line.
std::string_view FailureReason(const OperationResult& failure, FailureSite site);

// The operator's line for a file the stage opens itself and reports in its
// own words (VANTOR.CFG, SFNODE.DAT): "vantor: NAME not found in DIRECTORY:
// reason" when it is missing, "vantor: cannot open PATH: reason" otherwise.
FailureLineText NotFoundLine(std::string_view name, const OperationResult& failure);

// Tells the operator on standard error why the run ends (a failure report's
// line, or a stage's own words), and keeps the first line told: a set-up
// check repeats it in its report.
void TellOperator(std::string_view line);

// Tells the operator something that only informs, as the run goes on (a
// wait for the lock): the one way such lines go, so that --quiet can hold
// them all back out of a terminal until the run fails.
void InformOperator(std::string_view line);

// Tells the operator of something the run leaves undone though it goes on
// and may end with 0 (a record it did not make): on standard error at
// once, --quiet or not, since a script may need to act on it.
void WarnOperator(std::string_view line);

// The first line told to the operator on standard error, by any stage: a
// process-wide record, read by the --check report that a failure ends;
// test::ResetProcess sets it back.
struct RunEndRecord {
  FailureLineText firstToldLine;  // empty while none was told
};
extern RunEndRecord RunEnd;

// Ends the run with `exitCode` (the cursor left as it is): throws RunEnded.
[[noreturn]] void EndProgram(int exitCode);

// Ends the process as the run's end asks: with the screen as the run left
// it (on the terminal, or as text), or without any when the screen is
// hidden. Files still being created are abandoned. Called by main alone.
[[noreturn]] void EndProcessAfterRun(const RunEnded& ended);

// Writes an answer on standard output; when that fails, tells the operator
// why. Gives the write's error number, 0 when it was written.
int WriteAnswer(std::string_view bytes);

}  // namespace vantor
