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
// The lines a run without a history reads: the trends bulletin's line is
// not its concern.
constexpr int kConfigLinesWithoutHistory = LastBulletinNameLine(false);

// The UTF-8 byte-order mark that editors such as Notepad write at the start
// of a file: passed over there, as no line of the file means it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct ConfigLines {
  ByteString lines[kConfigLineCount + 1];   // indexed from 1; missing lines stay empty
  int current = 1;                          // the line being read
  int wanted = kConfigLinesWithoutHistory;  // the lines read, the rest passed over
  DosLineReader reader;
  // The start of the file, until it is told whether it is the mark: the
  // mark's bytes seen so far, held back from line 1.
  bool startDecided = false;
  std::size_t markBytesSeen = 0;
  bool byteOrderMark = false;  // the file began with the mark, which was passed over
};

// Takes the next bytes of the file.
void FeedConfigBytes(ConfigLines& config, std::string_view bytes);

// The end of the file: a start that was only part of the mark is line 1's.
void EndConfigBytes(ConfigLines& config);

// Every line wanted is complete: the rest of the file need not be read.
bool ConfigComplete(const ConfigLines& config);

}  // namespace vantor
