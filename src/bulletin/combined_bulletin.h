// Append mode's combined bulletin and the removal of bulletins named NONE,
// the two steps that close the bulletin output.
#pragma once

#include <string_view>

#include "base/byte_string.h"
#include "settings/bulletin_kind.h"

namespace vantor {

// The combined bulletin's file in `form`: the text directory, the combined
// name of the command line and the form's extension.
HostPath CombinedBulletinPath(BulletinForm form);

// Joins the temporary bulletins of each form (Temp1 to Temp4) in kind
// order, line by line, into the combined name of the command line, erasing
// each temporary file once it is copied.
void JoinCombinedBulletin();

// The join, in append mode only.
void JoinCombinedBulletinInAppendMode();

// A configured name "NONE" (exactly so) asks for a bulletin not to be kept.
bool IsNoneName(std::string_view bulletinName);

// When any bulletin is named NONE, erases NONE.BBS and NONE.CLR, once each,
// where they are.
void RemoveNoneBulletins();

}  // namespace vantor
