// Placeholder until the bulletins are written.
#include "bulletin/bulletins.h"

namespace vantor {

void WriteModemBulletin() {}
void WriteGeneralBulletin() {}
void WriteMessageBulletin() {}
void WriteDoorBulletin() {}

}  // namespace vantor
