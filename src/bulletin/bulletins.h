// The four bulletin writers, in the order the run calls them.
#pragma once

namespace vantor {

void WriteModemBulletin();
void WriteGeneralBulletin();
void WriteMessageBulletin();
void WriteDoorBulletin();

}  // namespace vantor
