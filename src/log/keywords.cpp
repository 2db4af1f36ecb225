/*
 * Turns a door counter's number into its letter through a table without G and Q.
 */
#include "log/keywords.h"

namespace vantor {

namespace {

constexpr char kDoorLetters[] = "ABCDEFHIJKLMNOPRSTUVWXYZ";
static_assert(sizeof kDoorLetters - 1 == kLastDoorCounter - kFirstDoorCounter + 1);

}  // namespace

char DoorLetter(int k) { return kDoorLetters[k - kFirstDoorCounter]; }

}  // namespace vantor
