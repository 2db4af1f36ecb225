// The combined bulletin's copy of a temporary bulletin: the input is the
// temporary file, after one byte that chooses the size of the blocks it is
// read in. The copy must end, must hold lines of at most 255 bytes with no
// CR or SUB inside, must be the same read whole or in blocks, and must be
// what an independent reading of the line rules gives. A file of
// well-formed rows, as the bulletin writers make them, is copied unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bulletin/join_line_reader.h"
#include "fuzz_check.h"

namespace {

// The file in blocks of a given size, as the join reads a temporary file.
struct BlockSource {
  std::string_view file;
  std::size_t blockSize;
  std::string block;
  std::size_t read = 0;  // bytes of the file taken into blocks
  std::size_t next = 0;

  bool Peek(char& byte) {
    if (next == block.size() && read < file.size()) {
      block = std::string(file.substr(read, blockSize));
      read += block.size();
      next = 0;
    }
    if (next == block.size()) return false;
    byte = block[next];
    return true;
  }
  void Skip() { ++next; }
};

template <typename Source>
std::string Copy(Source& source, std::size_t limit) {
  std::string copy;
  vantor::ByteString line;
  std::size_t lines = 0;
  do {
    vantor::ReadJoinLine(source, line);
    FUZZ_CHECK(line.View().find_first_of("\r\x1a") == std::string_view::npos);
    copy.append(line.View()).append("\r\n");
    FUZZ_CHECK(++lines <= limit);
  } while (!vantor::AtJoinEnd(source));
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

  vantor::JoinTextSource whole{file};
  std::string copy = Copy(whole, file.size() + 1);
  BlockSource blocks{file, static_cast<std::size_t>(data[0] % 64 + 1), {}};
  FUZZ_CHECK(Copy(blocks, file.size() + 1) == copy);
  FUZZ_CHECK(copy == ExpectedCopy(file));
  if (WellFormedRows(file)) FUZZ_CHECK(copy == file);
  return 0;
}
