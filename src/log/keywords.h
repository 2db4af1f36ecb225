// The 84 events of the callers log: each event's name, the keyword by which
// a line tells it, and the group that says where its counter is shown.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantor {

// Sizes kEventRows and bounds the walks over it. A new event needs this raised together with an
// enumerator and a row at the same position: a row too many does not compile, and a row too few
// leaves a last row whose event is 0, which the check under the table rejects.
constexpr int kKeywordCount = 84;

// An event by name; its value is its keyword's number (1 to 84), the
// number of its counter and of its entry in the JSON report.
enum class Event : std::uint8_t {
  // Numbering starts at 1, which leaves 0 free to mean that nothing has been found yet, as in
  // RangeOf. The enumerators below take the next numbers in turn, so Bps2400 is 2; putting one in
  // the middle shifts the number, counter and report entry of those after it.
  LocalLogOn = 1,
  Bps2400,
  Bps9600,
  Bps12000,
  Bps14400,
  Bps16800,
  Bps19200,
  Bps21600,
  Bps24000,
  Bps26400,
  Bps28800,
  Caller,
  NewUser,
  Ansi,
  // The keyword ends in a space that is part of the text, so RIP followed directly by another
  // letter does not match it.
  Rip,
  Dropped,
  Node1,
  Node2,
  Node3,
  Node4,
  Node5,
  Node6,
  Node7,
  Node8,
  ErrorCorrection,
  Uploaded,
  Downloaded,
  DlFailure,
  ForSysopOnly,
  // Eight events, 30 to 37, that must stay side by side: RangeOf stops the build if an event of
  // another group comes between them.
  RequestedD,
  RequestedE,
  RequestedF,
  RequestedG,
  RequestedH,
  RequestedI,
  RequestedJ,
  RequestedK,
  EnteredSfRom,
  SfAtm,
  SfTbank,
  Comment,
  RequestedChat,
  Newsletter,
  SfOrder,
  BulletinNo,
  DoorBul,
  DeniedAccess,
  IncorrectPassword,
  ChangedPassword,
  NoActivity,
  EnteredSfQuick,
  LakotaStarted,
  // The keyword begins with a space. Without it, the text would also occur inside NON-PUBLIC, the
  // keyword of NonPublic, where a hyphen stands before PUBLIC.
  Public,
  NetMail,
  Deleted,
  EnteredNodeChat,
  Export,
  Import,
  NonPublic,
  DoorA,
  DoorB,
  DoorC,
  DoorD,
  DoorE,
  DoorF,
  // There is no DoorG, so the numbers run on from DoorF, 65, to 66 here. Arithmetic on letters
  // therefore fails from this door on: 'H' - 'A' is 7, yet DoorH comes only 6 after DoorA.
  // DoorLetter reads the letter from the keyword instead.
  DoorH,
  DoorI,
  DoorJ,
  DoorK,
  DoorL,
  DoorM,
  DoorN,
  DoorO,
  DoorP,
  DoorR,
  DoorS,
  DoorT,
  DoorU,
  DoorV,
  DoorW,
  DoorX,
  DoorY,
  DoorZ,
  // Follows straight after DoorZ, 83, but its own group keeps it out of kDoors, and so out of the
  // sum of the doors and the choice of the most-used one.
  Improper,
};

constexpr int NumberOf(Event event) { return static_cast<int>(event); }

// Where an event's counter goes: a row of one bulletin, or only a total.
enum class EventGroup : std::uint8_t {
  Modem,         // a row of the modem bulletin
  // Stands in two runs of numbers, 26 to 29 and 38 to 50, with the CD-ROM requests between them,
  // so RangeOf cannot be used for it.
  General,       // a row of the general bulletin
  CdRomRequest,  // the CD-ROM total only
  Message,       // a row of the message bulletin
  Door,          // a row of the door bulletin and the door total
  DoorReturn,    // a row of the door bulletin, not in the door total
};

struct EventRow {
  // Repeats what the row's position already says, so that the build can compare the two.
  Event event;
  // A view of a string literal, so it stays valid for the whole run. Spaces at either end count.
  std::string_view keyword;
  EventGroup group;
};

// In the events' order; the build stops where a row stands out of it.
// clang-format off
inline constexpr EventRow kEventRows[kKeywordCount] = {
    {Event::LocalLogOn,        "LOCAL LOG ON",       EventGroup::Modem},
    {Event::Bps2400,           "2400 BPS",           EventGroup::Modem},
    {Event::Bps9600,           "9600 BPS",           EventGroup::Modem},
    {Event::Bps12000,          "12000 BPS",          EventGroup::Modem},
    {Event::Bps14400,          "14400 BPS",          EventGroup::Modem},
    {Event::Bps16800,          "16800 BPS",          EventGroup::Modem},
    {Event::Bps19200,          "19200 BPS",          EventGroup::Modem},
    {Event::Bps21600,          "21600 BPS",          EventGroup::Modem},
    {Event::Bps24000,          "24000 BPS",          EventGroup::Modem},
    {Event::Bps26400,          "26400 BPS",          EventGroup::Modem},
    {Event::Bps28800,          "28800 BPS",          EventGroup::Modem},
    {Event::Caller,            "CALLER",             EventGroup::Modem},
    {Event::NewUser,           "NEW USER",           EventGroup::Modem},
    {Event::Ansi,              "ANSI",               EventGroup::Modem},
    {Event::Rip,               "RIP ",               EventGroup::Modem},
    {Event::Dropped,           "DROPPED",            EventGroup::Modem},
    {Event::Node1,             "NODE 1",             EventGroup::Modem},
    {Event::Node2,             "NODE 2",             EventGroup::Modem},
    {Event::Node3,             "NODE 3",             EventGroup::Modem},
    {Event::Node4,             "NODE 4",             EventGroup::Modem},
    {Event::Node5,             "NODE 5",             EventGroup::Modem},
    {Event::Node6,             "NODE 6",             EventGroup::Modem},
    {Event::Node7,             "NODE 7",             EventGroup::Modem},
    {Event::Node8,             "NODE 8",             EventGroup::Modem},
    {Event::ErrorCorrection,   "ERROR CORRECTION",   EventGroup::Modem},
    {Event::Uploaded,          "UPLOADED",           EventGroup::General},
    {Event::Downloaded,        "DOWNLOADED",         EventGroup::General},
    {Event::DlFailure,         "DL FAILURE",         EventGroup::General},
    {Event::ForSysopOnly,      "FOR SYSOP ONLY",     EventGroup::General},
    {Event::RequestedD,        "REQUESTED D:\\",     EventGroup::CdRomRequest},
    {Event::RequestedE,        "REQUESTED E:\\",     EventGroup::CdRomRequest},
    {Event::RequestedF,        "REQUESTED F:\\",     EventGroup::CdRomRequest},
    {Event::RequestedG,        "REQUESTED G:\\",     EventGroup::CdRomRequest},
    {Event::RequestedH,        "REQUESTED H:\\",     EventGroup::CdRomRequest},
    {Event::RequestedI,        "REQUESTED I:\\",     EventGroup::CdRomRequest},
    {Event::RequestedJ,        "REQUESTED J:\\",     EventGroup::CdRomRequest},
    {Event::RequestedK,        "REQUESTED K:\\",     EventGroup::CdRomRequest},
    {Event::EnteredSfRom,      "ENTERED SF-ROM",     EventGroup::General},
    {Event::SfAtm,             "SFATM",              EventGroup::General},
    {Event::SfTbank,           "SFTBANK",            EventGroup::General},
    {Event::Comment,           "COMMENT",            EventGroup::General},
    {Event::RequestedChat,     "REQUESTED CHAT",     EventGroup::General},
    {Event::Newsletter,        "NEWSLETTER",         EventGroup::General},
    {Event::SfOrder,           "SFORDER",            EventGroup::General},
    {Event::BulletinNo,        "BULLETIN NO",        EventGroup::General},
    {Event::DoorBul,           "DOOR BUL",           EventGroup::General},
    {Event::DeniedAccess,      "DENIED ACCESS",      EventGroup::General},
    {Event::IncorrectPassword, "INCORRECT PASSWORD", EventGroup::General},
    {Event::ChangedPassword,   "CHANGED PASSWORD",   EventGroup::General},
    {Event::NoActivity,        "NO ACTIVITY",        EventGroup::General},
    {Event::EnteredSfQuick,    "ENTERED SF-QUICK",   EventGroup::Message},
    {Event::LakotaStarted,     "LAKOTA STARTED",     EventGroup::Message},
    {Event::Public,            " PUBLIC",            EventGroup::Message},
    {Event::NetMail,           "NET-MAIL",           EventGroup::Message},
    {Event::Deleted,           "DELETED",            EventGroup::Message},
    {Event::EnteredNodeChat,   "ENTERED NODE CHAT",  EventGroup::Message},
    {Event::Export,            "EXPORT",             EventGroup::Message},
    {Event::Import,            "IMPORT",             EventGroup::Message},
    {Event::NonPublic,         "NON-PUBLIC",         EventGroup::Message},
    {Event::DoorA,             "EXECUTED DOOR A",    EventGroup::Door},
    {Event::DoorB,             "EXECUTED DOOR B",    EventGroup::Door},
    {Event::DoorC,             "EXECUTED DOOR C",    EventGroup::Door},
    {Event::DoorD,             "EXECUTED DOOR D",    EventGroup::Door},
    {Event::DoorE,             "EXECUTED DOOR E",    EventGroup::Door},
    {Event::DoorF,             "EXECUTED DOOR F",    EventGroup::Door},
    {Event::DoorH,             "EXECUTED DOOR H",    EventGroup::Door},
    {Event::DoorI,             "EXECUTED DOOR I",    EventGroup::Door},
    {Event::DoorJ,             "EXECUTED DOOR J",    EventGroup::Door},
    {Event::DoorK,             "EXECUTED DOOR K",    EventGroup::Door},
    {Event::DoorL,             "EXECUTED DOOR L",    EventGroup::Door},
    {Event::DoorM,             "EXECUTED DOOR M",    EventGroup::Door},
    {Event::DoorN,             "EXECUTED DOOR N",    EventGroup::Door},
    {Event::DoorO,             "EXECUTED DOOR O",    EventGroup::Door},
    {Event::DoorP,             "EXECUTED DOOR P",    EventGroup::Door},
    {Event::DoorR,             "EXECUTED DOOR R",    EventGroup::Door},
    {Event::DoorS,             "EXECUTED DOOR S",    EventGroup::Door},
    {Event::DoorT,             "EXECUTED DOOR T",    EventGroup::Door},
    {Event::DoorU,             "EXECUTED DOOR U",    EventGroup::Door},
    {Event::DoorV,             "EXECUTED DOOR V",    EventGroup::Door},
    {Event::DoorW,             "EXECUTED DOOR W",    EventGroup::Door},
    {Event::DoorX,             "EXECUTED DOOR X",    EventGroup::Door},
    {Event::DoorY,             "EXECUTED DOOR Y",    EventGroup::Door},
    {Event::DoorZ,             "EXECUTED DOOR Z",    EventGroup::Door},
    {Event::Improper,          "IMPROPER",           EventGroup::DoorReturn},
};
// clang-format on

static_assert([] {
  // Row k - 1 must hold event k, since the lookups below index by number and do not look at the
  // event field. With the rows of Ansi and Rip swapped, row 13 would hold 15 instead of 14 and the
  // build would stop.
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (NumberOf(kEventRows[k - 1].event) != k) return false;
  }
  return true;
}());

// Keyword k, for k from 1 to 84.
constexpr std::string_view EventKeyword(int k) { return kEventRows[k - 1].keyword; }
constexpr std::string_view EventKeyword(Event event) { return EventKeyword(NumberOf(event)); }
constexpr EventGroup EventGroupOf(int k) { return kEventRows[k - 1].group; }

// The events of a group that stands in one run of numbers, first to last.
struct EventRange {
  // Both ends belong to the range. As 0 is no event's number, first == 0 means that no event was
  // found yet.
  int first = 0;
  int last = 0;

  // Adds 1 because last is included: the doors, 60 to 83, give 83 - 60 + 1 = 24.
  constexpr int Count() const { return last - first + 1; }
};
// Walks all numbers once, sets first at the first match and moves last along with each match. For
// the CD-ROM requests that gives 30 and 37.
constexpr EventRange RangeOf(EventGroup group) {
  EventRange range;
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (EventGroupOf(k) != group) continue;
    if (range.first == 0) range.first = k;
    // Each match after the first must directly follow the one before. For General, last is 29 when
    // 38 matches, and 29 is not 37, so the throw is reached; in a constexpr initialiser that is a
    // compile error, not an exception at run time.
    if (range.last != 0 && range.last != k - 1) throw "the group is not one run of events";
    range.last = k;
  }
  return range;
}
inline constexpr EventRange kCdRomRequests = RangeOf(EventGroup::CdRomRequest);
// Gives 60 to 83. The door total and the choice of the most-used door both loop over this range,
// so a door event added to the run is taken in by both.
inline constexpr EventRange kDoors = RangeOf(EventGroup::Door);

// The letter of door event k, for k in kDoors: its keyword's last byte,
// A to Z without G and Q.
constexpr char DoorLetter(int k) { return EventKeyword(k).back(); }

}  // namespace vantor
