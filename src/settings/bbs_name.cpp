/*
 * Two calls in order fill the two globals: TakeBbsNameGiven copies the environment's value, then
 * LoadBbsName converts that copy. ParseBbsName and BbsNameFault run the same conversion with the
 * same limit of 30, so they agree on which values are valid; only the second asks for the reason.
 * A refused value ends the run before BbsName is assigned.
 */
#include "settings/bbs_name.h"

#include "base/colours.h"
#include "base/cp437.h"
#include "base/cp437_literal.h"
#include "base/number_text.h"
#include "base/printable_text.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/run_end.h"

namespace vantor {

BbsNameText BbsName;
ByteString BbsNameGiven;

namespace {

[[noreturn]] void ShowBbsNameNotValid(std::string_view value) {
  FailureLineText line("vantor: VANTOR_BBS_NAME is not valid: ");
  line.Append(BbsNameFault(value));
  EndWithOwnMessage(line, " ■ Sorry... VANTOR_BBS_NAME Is Not Valid"_cp437, {},
                    ColourAtEnd::kLightGrey, CursorAtEnd::kRestored);
}

// "character N 'C'", the character shown as outside text is.
void AppendCharacter(BbsNameFaultText& text, const Cp437Refusal& refusal) {
  text.Append("character ");
  AppendDecimal(text, static_cast<std::int64_t>(refusal.character));
  text.Append(" '");
  AppendPrintable(text, refusal.text);
  text.Append('\'');
}

}  // namespace

bool ParseBbsName(std::string_view value, BbsNameText* name) {
  char bytes[kBbsNameColumns];
  std::size_t length = 0;
  // The bytes go to a local buffer first, so a refused value leaves *name as the caller had it.
  if (!Cp437FromUtf8(value, bytes, kBbsNameColumns, &length)) return false;
  name->Assign(std::string_view(bytes, length));
  return true;
}

BbsNameFaultText BbsNameFault(std::string_view value) {
  char bytes[kBbsNameColumns];
  std::size_t length = 0;
  Cp437Refusal refusal;
  BbsNameFaultText text;
  if (Cp437FromUtf8(value, bytes, kBbsNameColumns, &length, &refusal)) return text;
  using Kind = Cp437Refusal::Kind;
  switch (refusal.kind) {
    case Kind::kNotUtf8:
      text.Append("byte ");
      AppendDecimal(text, static_cast<std::int64_t>(refusal.byte));
      text.Append(" (");
      // refusal.byte counts from 1, so the offset is one less: for "Caf\xE9" it is 4, and
      // substr(3, 1) takes the byte \xE9.
      AppendPrintable(text, value.substr(refusal.byte - 1, 1));
      text.Append(") is not UTF-8");
      break;
    case Kind::kTooManyCharacters:
      text.Append("it has ");
      AppendDecimal(text, static_cast<std::int64_t>(refusal.character));
      text.Append(" characters, at most ");
      AppendDecimal(text, static_cast<std::int64_t>(kBbsNameColumns));
      break;
    case Kind::kNotInCodePage:
      AppendCharacter(text, refusal);
      text.Append(" is not in code page 437");
      break;
    case Kind::kControlCode:
      AppendCharacter(text, refusal);
      text.Append(" stands for a control code");
      break;
    case Kind::kNone:
      break;
  }
  return text;
}

void TakeBbsNameGiven() { BbsNameGiven.Assign(platform::EnvironmentValue("VANTOR_BBS_NAME")); }

void LoadBbsName() {
  BbsNameText name;
  // An unset variable passes here, since empty text converts to an empty name. ShowBbsNameNotValid
  // does not return, so the assignment below sees a converted name.
  if (!ParseBbsName(BbsNameGiven, &name)) ShowBbsNameNotValid(BbsNameGiven);
  BbsName = name;
}

}  // namespace vantor
