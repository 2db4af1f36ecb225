// The lines of VANTOR.CFG, read by the DOS text rules (base/dos_lines.h)
// with lines of 255 bytes. Fed block by block, so a file of any size takes
// the same memory.
#pragma once

#include <string_view>

#include "base/byte_string.h"
#include "base/dos_lines.h"
#include "settings/bulletin_kind.h"

namespace vantor {

// The lines of VANTOR.CFG: line 1, then the bulletins' names
// (kBulletinKinds).
constexpr int kConfigLineCount = LastBulletinNameLine();

struct ConfigLines {
  ByteString lines[kConfigLineCount + 1];  // indexed from 1; missing lines stay empty
  int current = 1;                         // the line being read
  DosLineReader reader;
};

// Takes the next bytes of the file.
void FeedConfigBytes(ConfigLines& config, std::string_view bytes);

// Every line wanted is complete: the rest of the file need not be read.
bool ConfigComplete(const ConfigLines& config);

}  // namespace vantor
