/*
 * Measures a UTF-8 sequence by decoding it and keeping only its length.
 */
#include "report/utf8_text.h"

#include "base/utf8.h"

namespace vantor {

std::size_t ValidUtf8Length(std::string_view text, std::size_t at) {
  return DecodeUtf8(text, at).length;
}

}  // namespace vantor
