/*
 * Checks the event table against groups and numbers written out by hand, so that moving an event
 * shows up as a failure even when the enum and the table still agree with each other.
 */
#include "log/keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

// The events of each group by number, as the bulletins and the totals
// take them.
struct GroupRun {
  EventGroup group;
  int first, last;
};

const GroupRun kGroupRuns[] = {
    {EventGroup::Modem, 1, 25},         {EventGroup::General, 26, 29},
    {EventGroup::CdRomRequest, 30, 37}, {EventGroup::General, 38, 50},
    {EventGroup::Message, 51, 59},      {EventGroup::Door, 60, 83},
    {EventGroup::DoorReturn, 84, 84},
};

TEST(EventRows, EachEventIsInItsGroup) {
  int next = 1;
  for (const GroupRun& run : kGroupRuns) {
    // Each run must begin right after the one before, so no number is left out or tested twice.
    ASSERT_EQ(run.first, next);
    for (int k = run.first; k <= run.last; ++k) {
      EXPECT_EQ(EventGroupOf(k), run.group) << EventKeyword(k);
    }
    next = run.last + 1;
  }
  // The runs must also reach the table's end: 84 + 1.
  EXPECT_EQ(next, kKeywordCount + 1);
  EXPECT_EQ(kCdRomRequests.first, 30);
  EXPECT_EQ(kCdRomRequests.last, 37);
  EXPECT_EQ(kDoors.first, 60);
  EXPECT_EQ(kDoors.last, 83);
}

TEST(EventRows, DoorsAreTheLettersAToZWithoutGAndQ) {
  std::string letters;
  for (int k = kDoors.first; k <= kDoors.last; ++k) {
    letters += DoorLetter(k);
    EXPECT_EQ(EventKeyword(k), "EXECUTED DOOR " + std::string(1, DoorLetter(k)));
  }
  EXPECT_EQ(letters, "ABCDEFHIJKLMNOPRSTUVWXYZ");
}

}  // namespace
}  // namespace vantor
