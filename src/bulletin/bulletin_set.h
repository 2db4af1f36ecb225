// The bulletins of a normal run as one set. Each form of each kind is
// written and finished as a pending file (bulletins.h), and the set is put
// in place in one step after the last kind, in kind order, plain before
// colour: a run that fails or is broken off before the step leaves the
// whole earlier set, one that goes through leaves the whole new set, and a
// failure in the step leaves the files put in place new and the rest as
// they were. Append mode puts each temporary bulletin in place as it is
// written, for the join.
#pragma once

#include <span>

#include "base/byte_string.h"
#include "platform/platform.h"
#include "runtime/run_end.h"
#include "settings/bulletin_kind.h"

namespace vantor {

struct PendingForms {
  platform::FileHandle plain;
  platform::FileHandle colour;

  platform::FileHandle& operator[](BulletinForm form) {
    return form == BulletinForm::Plain ? plain : colour;
  }
};

// The pending files of the set: a process-wide record, filled by the
// bulletin writers and taken by the step that puts them in place;
// test::ResetProcess sets it back. After the step the files are read back
// as any file the run put in place (platform::OpenCommittedForReading).
struct PendingBulletinsRecord {
  ByKind<PendingForms> files;
};
extern PendingBulletinsRecord PendingBulletins;

// The stage after the last kind, in a normal run: puts every pending file
// in place in kind order; those of a kind named NONE are thrown away. A
// user break during the step is acted on after it.
void PutBulletinsInPlace();

// What follows the reason when the file after `placed` (the names put in
// place so far, in order) cannot be put in place: each name once, shown as
// outside text is.
FailureLineText WordsOfPlacedSoFar(std::span<const ByteString> placed);

}  // namespace vantor
