// What the history's fuzz targets compare: two readings' faults, and a
// history's file as the writer makes it.
#pragma once

#include <cstddef>
#include <string>

#include "history/history_file.h"

namespace vantor::fuzz {

inline bool SameFault(const HistoryFileFault& a, const HistoryFileFault& b) {
  return a.line == b.line && a.fault.fault == b.fault.fault && a.fault.member == b.fault.member &&
         a.fault.count == b.fault.count && a.fault.byte == b.fault.byte;
}

// The file of `history`, written in blocks of room for one line and
// `extra` bytes more.
inline std::string Written(const History& history, std::size_t extra) {
  std::string text;
  std::string block(kHistoryLineCapacity + extra, '\0');
  HistoryWriting writing;
  while (std::size_t length = FillHistoryBlock(history, writing, block.data(), block.size())) {
    text.append(block, 0, length);
  }
  return text;
}

}  // namespace vantor::fuzz
