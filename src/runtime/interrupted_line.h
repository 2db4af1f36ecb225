// The operator's line on standard error when the break key ends the run:
// what of the run was written by then. Every end by the break key tells it
// through this one place.
#pragma once

#include <string_view>

namespace vantor {

// Whether the bulletins of this run are in place: set once the last of
// them is (the set put in place in a normal run, the combined bulletin
// joined in append mode). Before that a break leaves every bulletin as it
// was, since a set is put in place as one step that a break does not cut.
// In append mode the combined bulletin's two forms are put in place one
// after the other, so a break between them leaves the plain form new. A
// process-wide record, set by the step that puts the set in place and by
// the join, read by the break's line; test::ResetProcess sets it back.
struct RunOutputRecord {
  bool bulletinsInPlace = false;
  bool combinedPlainInPlace = false;
};
extern RunOutputRecord RunOutput;

inline std::string_view InterruptedLine() {
  if (RunOutput.bulletinsInPlace)
    return "vantor: interrupted; the bulletins of this run were written";
  if (RunOutput.combinedPlainInPlace) {
    return "vantor: interrupted; the combined bulletin's .BBS is of this run, its .CLR as it was";
  }
  return "vantor: interrupted; no bulletin of this run was written";
}

}  // namespace vantor
