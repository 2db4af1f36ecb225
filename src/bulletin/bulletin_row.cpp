/*
 * Turns a zero byte into a space, passing other letters unchanged.
 */
#include "bulletin/bulletin_row.h"

namespace vantor {

char MostUsedDoorShown(char mostUsedDoor) { return mostUsedDoor == 0 ? ' ' : mostUsedDoor; }

}  // namespace vantor
