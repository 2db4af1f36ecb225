// The 84 event keywords of the callers log.
#pragma once

#include <string_view>

namespace vantor {

constexpr int kKeywordCount = 84;
constexpr int kFirstDoorCounter = 60;
constexpr int kLastDoorCounter = 83;

// Indexed 1 to 84; entry 0 is empty.
inline constexpr std::string_view kEventKeywords[kKeywordCount + 1] = {
    "",
    "LOCAL LOG ON",
    "2400 BPS",
    "9600 BPS",
    "12000 BPS",
    "14400 BPS",
    "16800 BPS",
    "19200 BPS",
    "21600 BPS",
    "24000 BPS",
    "26400 BPS",
    "28800 BPS",
    "CALLER",
    "NEW USER",
    "ANSI",
    "RIP ",
    "DROPPED",
    "NODE 1",
    "NODE 2",
    "NODE 3",
    "NODE 4",
    "NODE 5",
    "NODE 6",
    "NODE 7",
    "NODE 8",
    "ERROR CORRECTION",
    "UPLOADED",
    "DOWNLOADED",
    "DL FAILURE",
    "FOR SYSOP ONLY",
    "REQUESTED D:\\",
    "REQUESTED E:\\",
    "REQUESTED F:\\",
    "REQUESTED G:\\",
    "REQUESTED H:\\",
    "REQUESTED I:\\",
    "REQUESTED J:\\",
    "REQUESTED K:\\",
    "ENTERED SF-ROM",
    "SFATM",
    "SFTBANK",
    "COMMENT",
    "REQUESTED CHAT",
    "NEWSLETTER",
    "SFORDER",
    "BULLETIN NO",
    "DOOR BUL",
    "DENIED ACCESS",
    "INCORRECT PASSWORD",
    "CHANGED PASSWORD",
    "NO ACTIVITY",
    "ENTERED SF-QUICK",
    "LAKOTA STARTED",
    " PUBLIC",
    "NET-MAIL",
    "DELETED",
    "ENTERED NODE CHAT",
    "EXPORT",
    "IMPORT",
    "NON-PUBLIC",
    "EXECUTED DOOR A",
    "EXECUTED DOOR B",
    "EXECUTED DOOR C",
    "EXECUTED DOOR D",
    "EXECUTED DOOR E",
    "EXECUTED DOOR F",
    "EXECUTED DOOR H",
    "EXECUTED DOOR I",
    "EXECUTED DOOR J",
    "EXECUTED DOOR K",
    "EXECUTED DOOR L",
    "EXECUTED DOOR M",
    "EXECUTED DOOR N",
    "EXECUTED DOOR O",
    "EXECUTED DOOR P",
    "EXECUTED DOOR R",
    "EXECUTED DOOR S",
    "EXECUTED DOOR T",
    "EXECUTED DOOR U",
    "EXECUTED DOOR V",
    "EXECUTED DOOR W",
    "EXECUTED DOOR X",
    "EXECUTED DOOR Y",
    "EXECUTED DOOR Z",
    "IMPROPER",
};

// Keyword k, for k from 1 to 84.
constexpr std::string_view EventKeyword(int k) { return kEventKeywords[k]; }

// The door letter of counter k, for k from 60 to 83.
char DoorLetter(int k);

}  // namespace vantor
