// How new files are kept until they are committed.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "base/operation_result.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

// Why the commit cannot give the new file the earlier file's `group`.
struct GroupReason {
  char text[96];
  operator std::string_view() const { return text; }  // NOLINT: implicit on purpose
};
GroupReason GroupNotKeptReason(gid_t group);

// The entry that a create of `hostPath` replaces (or makes), walked as the
// create walks it and checked as the create checks it, nothing made: gives
// the failure the create would end the run with, if any, about the entry
// shown.
OperationResult WalkToReplaceable(std::string_view hostPath, bool ownTemporary, WalkedEntry* entry,
                                  PathForm form = PathForm::kHost);

// Whether a directory entry is a hidden name that a create of the file
// `name` makes: exactly "." + name + ".vantor-new-" and eight lower-case hex
// digits (the name cut to 200 bytes). Only such entries are ever removed as
// leftovers of a killed run.
bool IsTemporaryNameOf(std::string_view entry, std::string_view name);

}  // namespace vantor::platform
