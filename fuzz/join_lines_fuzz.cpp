// The DOS text line reader as the combined bulletin copies a temporary
// bulletin: the input is the temporary file, after one byte that chooses
// the size of the blocks it is read in. The copy must hold lines of at most
// 255 bytes with no CR or Ctrl-Z inside, must be the same read whole or in
// blocks, and must be what an independent reading of the line rules gives.
// A file of well-formed rows, as the bulletin writers make them, is copied
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/dos_lines.h"
#include "fuzz_check.h"

namespace {

// The join's copy (CopyLines in the combined bulletin): every line that a
// CR ends, then the last line when it has bytes or when there was none.
std::string Copy(std::string_view file, std::size_t blockSize) {
  vantor::DosLineReader reader{vantor::LineEnds::kReturn};
  vantor::ByteString line;
  std::string copy;
  bool anyRow = false;
  for (std::size_t at = 0; at < file.size() && !reader.ended; at += blockSize) {
    std::string_view block = file.substr(at, blockSize);
    while (!block.empty() && !reader.ended) {
      vantor::DosLineStep step = vantor::TakeDosLine(reader, block, line);
      FUZZ_CHECK(step.taken > 0 && step.taken <= block.size());
      block.remove_prefix(step.taken);
      if (!step.lineEnded) continue;
      FUZZ_CHECK(line.View().find_first_of("\r\x1a") == std::string_view::npos);
      copy.append(line.View()).append("\r\n");
      line.Assign({});
      anyRow = true;
    }
  }
  if (!line.Empty() || !anyRow) copy.append(line.View()).append("\r\n");
  return copy;
}

std::string ExpectedCopy(std::string_view file) {
  std::string copy;
  std::size_t at = 0;
  do {
    std::string line;
    while (at < file.size() && file[at] != '\r' && file[at] != '\x1a') {
      if (line.size() < 255) line += file[at];
      ++at;
    }
    if (at < file.size() && file[at] == '\r') {
      ++at;
      if (at < file.size() && file[at] == '\n') ++at;
    }
    copy += line + "\r\n";
  } while (at < file.size() && file[at] != '\x1a');
  return copy;
}

bool WellFormedRows(std::string_view file) {
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find("\r\n", at);
    if (end == std::string_view::npos || end - at > 255) return false;
    std::string_view row = file.substr(at, end - at);
    if (row.find_first_of("\r\x1a") != std::string_view::npos) return false;
    at = end + 2;
  }
  return !file.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string copy = Copy(file, file.size() + 1);
  FUZZ_CHECK(Copy(file, static_cast<std::size_t>(data[0] % 64 + 1)) == copy);
  FUZZ_CHECK(copy == ExpectedCopy(file));
  if (WellFormedRows(file)) FUZZ_CHECK(copy == file);
  return 0;
}
