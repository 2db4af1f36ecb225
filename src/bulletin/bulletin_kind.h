// The four bulletin kinds, numbered in the order they are written, and the
// two forms each kind is written in.
#pragma once

#include <string_view>

namespace vantor {

enum class BulletinKind {
  ModemConnection = 1,
  GeneralInformation = 2,
  MessageInformation = 3,
  DoorUsage = 4,
};

enum class BulletinForm {
  Plain,   // .BBS: CP437 text
  Colour,  // .CLR: the same screen with ANSI colour escapes
};

constexpr int KindNumber(BulletinKind kind) { return static_cast<int>(kind); }

constexpr std::string_view FormExtension(BulletinForm form) {
  return form == BulletinForm::Plain ? ".BBS" : ".CLR";
}

}  // namespace vantor
