// Byte strings held in place. The program's texts (names, lines, paths)
// never allocate; what does not fit is cut off at the capacity, which is how
// every text of the host's files is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vantor {

template <std::size_t Capacity>
struct FixedBytes {
  static constexpr std::size_t kCapacity = Capacity;

  std::size_t length = 0;
  char bytes[Capacity] = {};

  FixedBytes() = default;
  FixedBytes(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose

  // Replaces the content; bytes past the capacity are dropped.
  void Assign(std::string_view text) {
    length = 0;
    Append(text);
  }

  // Appends as much of `text` as fits.
  void Append(std::string_view text) {
    std::size_t room = Capacity - length;
    std::size_t n = text.size() < room ? text.size() : room;
    if (n != 0) std::memcpy(bytes + length, text.data(), n);
    length += n;
  }

  void Append(char c) {
    if (length < Capacity) bytes[length++] = c;
  }

  std::string_view View() const { return {bytes, length}; }
  operator std::string_view() const { return View(); }  // NOLINT: implicit on purpose
  bool Empty() const { return length == 0; }
  std::size_t Size() const { return length; }
};

template <std::size_t N>
bool operator==(const FixedBytes<N>& a, std::string_view b) {
  return a.View() == b;
}

// The 255-byte text of the host's records and of every name and line.
using ByteString = FixedBytes<255>;

// A path built from host texts: a 255-byte directory, a 255-byte name and an
// extension always fit, so no path is cut short by its own buffer. The start
// directory, read back from the system, is kept in one too: it may be as
// long as the system's own limit for a path (4096 bytes on Linux).
using HostPath = FixedBytes<4096>;

}  // namespace vantor
