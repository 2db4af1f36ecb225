#include "settings/bbs_name.h"

#include "base/colours.h"
#include "base/cp437.h"
#include "base/cp437_literal.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/run_end.h"

namespace vantor {

BbsNameText BbsName;
ByteString BbsNameGiven;

namespace {

[[noreturn]] void ShowBbsNameNotValid() {
  EndWithOwnMessage(
      "vantor: VANTOR_BBS_NAME is not valid: it is UTF-8 text of at most 30 characters that "
      "CP437 shows, none of them a control character",
      " ■ Sorry... VANTOR_BBS_NAME Is Not Valid"_cp437, {}, ColourAtEnd::kLightGrey,
      CursorAtEnd::kRestored);
}

}  // namespace

bool ParseBbsName(std::string_view value, BbsNameText* name) {
  char bytes[kBbsNameColumns];
  std::size_t length = 0;
  if (!Cp437FromUtf8(value, bytes, kBbsNameColumns, &length)) return false;
  name->Assign(std::string_view(bytes, length));
  return true;
}

void TakeBbsNameGiven() { BbsNameGiven.Assign(platform::EnvironmentValue("VANTOR_BBS_NAME")); }

void LoadBbsName() {
  BbsNameText name;
  if (!ParseBbsName(BbsNameGiven, &name)) ShowBbsNameNotValid();
  BbsName = name;
}

}  // namespace vantor
