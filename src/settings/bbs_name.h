// The board's name, shown on the row of every bulletin that carries the
// run's date: the operator gives it in VANTOR_BBS_NAME.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_string.h"

namespace vantor {

// The columns of the name in a bulletin; a shorter name is followed by
// blanks.
constexpr std::size_t kBbsNameColumns = 30;

using BbsNameText = FixedBytes<kBbsNameColumns>;

// Two process-wide records; test::ResetProcess sets them back. The name as
// CP437 bytes, empty when none is given: made by the node-record stage, at
// its start, and shown by the bulletins' date row and the web page.
extern BbsNameText BbsName;

// VANTOR_BBS_NAME as the operator gave it, unchecked (cut at 255 bytes:
// a longer value is not valid either way); empty when unset. Read at the
// start of the settings stage, so that the reports show it so however
// early the run ends.
extern ByteString BbsNameGiven;

// The name a value of VANTOR_BBS_NAME gives: UTF-8 text of at most 30
// characters that CP437 shows, none of them a control byte there, since
// those bytes mean something to the host's display of the file. False for
// any other value.
bool ParseBbsName(std::string_view value, BbsNameText* name);

// Why a value of VANTOR_BBS_NAME is not valid, by its first character that
// fails ("character 3 'ø' is not in code page 437", "byte 5 (\xC3) is not
// UTF-8", "it has 31 characters, at most 30", "character 2 '☺' stands for a
// control code"); empty for a valid value. The character is shown as
// outside text is.
using BbsNameFaultText = FixedBytes<128>;
BbsNameFaultText BbsNameFault(std::string_view value);

// The start of the settings stage: the one read of VANTOR_BBS_NAME, into
// BbsNameGiven.
void TakeBbsNameGiven();

// The start of the node-record stage: takes the name from BbsNameGiven
// (empty: no name). A value that is not valid ends the run with its own
// message before any file is looked at.
void LoadBbsName();

}  // namespace vantor
