// The console's colour numbers, by the names operators know them by.
#pragma once

namespace vantor {

constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kLightBlue = 9;
constexpr int kLightCyan = 11;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

}  // namespace vantor
