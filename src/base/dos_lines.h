// The five lines of VANTOR.CFG, read as DOS text: CR ends a line and one LF
// right after it belongs to the line end, any other LF is an ordinary byte,
// byte 26 or the physical end ends the file, a line keeps its first 255
// bytes. Fed block by block, so a file of any size takes the same memory.
#pragma once

#include <string_view>

#include "base/byte_string.h"

namespace vantor {

constexpr int kConfigLineCount = 5;

struct ConfigLines {
  ByteString lines[kConfigLineCount + 1];  // indexed 1 to 5; missing lines stay empty
  int current = 1;                         // the line being read
  bool afterCarriageReturn = false;        // an LF now still belongs to the last line end
  bool endOfFile = false;                  // byte 26 was read
};

// Takes the next bytes of the file.
void FeedConfigBytes(ConfigLines& config, std::string_view bytes);

// Every line wanted is complete: the rest of the file need not be read.
bool ConfigComplete(const ConfigLines& config);

}  // namespace vantor
