// Host bytes as UTF-8 text, for the reports that scripts and people read.
// Names from VANTOR.CFG are CP437 text; POSIX paths are bytes that are
// usually, but not always, UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace vantor {

// The most bytes one host byte becomes in UTF-8: a CP437 character, or
// U+FFFD for a byte that is not part of valid UTF-8.
constexpr std::size_t kMaxUtf8PerByte = 3;

// U+FFFD, which stands for a byte that is not part of valid UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length (1 to 4) of the valid UTF-8 sequence that starts at `text[at]`,
// or 0 when that byte does not start one: a stray continuation byte, a lead
// byte without all its continuation bytes, an overlong form, a surrogate or
// a code point above U+10FFFF.
std::size_t ValidUtf8Length(std::string_view text, std::size_t at);

}  // namespace vantor
