#include "report/utf8_text.h"

#include <cstring>

#include "base/cp437.h"
#include "base/utf8.h"

namespace vantor {

std::size_t ValidUtf8Length(std::string_view text, std::size_t at) {
  return DecodeUtf8(text, at).length;
}

std::size_t Cp437TextToUtf8(std::string_view bytes, char* out) {
  std::size_t length = 0;
  for (char byte : bytes) length += Cp437ToUtf8(static_cast<unsigned char>(byte), out + length);
  return length;
}

std::size_t PosixBytesToUtf8(std::string_view bytes, char* out, bool* replaced) {
  std::size_t length = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t sequence = ValidUtf8Length(bytes, at);
    if (sequence == 0) {
      std::memcpy(out + length, kReplacementCharacter.data(), kReplacementCharacter.size());
      length += kReplacementCharacter.size();
      *replaced = true;
      ++at;
    } else {
      std::memcpy(out + length, bytes.data() + at, sequence);
      length += sequence;
      at += sequence;
    }
  }
  return length;
}

}  // namespace vantor
