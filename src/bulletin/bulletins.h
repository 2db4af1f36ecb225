// The four bulletin writers, in the order the run calls them.
#pragma once

namespace vantor {

void WriteModemBulletin();
void WriteGeneralBulletin();
void WriteMessageBulletin();
// Ends with the combined bulletin of append mode and the NONE clean-up.
void WriteDoorBulletin();

}  // namespace vantor
