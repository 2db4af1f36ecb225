// The 84 event keywords of the callers log.
#pragma once

#include <string_view>

namespace vantor {

constexpr int kKeywordCount = 84;
constexpr int kFirstDoorCounter = 60;
constexpr int kLastDoorCounter = 83;

// Keyword k, for k from 1 to 84.
std::string_view EventKeyword(int k);

// The door letter of counter k, for k from 60 to 83.
char DoorLetter(int k);

}  // namespace vantor
