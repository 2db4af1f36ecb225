// Host bytes as UTF-8 text, for the reports that scripts and people read.
// Names from VANTOR.CFG are CP437 text; POSIX paths are bytes that are
// usually, but not always, UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace vantor {

// The most bytes one input byte becomes in either conversion.
constexpr std::size_t kMaxUtf8PerByte = 3;

// U+FFFD, which stands for a byte that is not part of valid UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length (1 to 4) of the valid UTF-8 sequence that starts at `text[at]`,
// or 0 when that byte does not start one: a stray continuation byte, a lead
// byte without all its continuation bytes, an overlong form, a surrogate or
// a code point above U+10FFFF.
std::size_t ValidUtf8Length(std::string_view text, std::size_t at);

// Writes the UTF-8 of the CP437 characters of `bytes` to `out` (room for
// kMaxUtf8PerByte bytes per byte); gives the length written.
std::size_t Cp437TextToUtf8(std::string_view bytes, char* out);

// Writes `bytes` to `out` (room for kMaxUtf8PerByte bytes per byte) with
// every byte that is not part of valid UTF-8 replaced by U+FFFD, one for
// each such byte; gives the length written and sets `*replaced` when a byte
// was replaced (it is never cleared).
std::size_t PosixBytesToUtf8(std::string_view bytes, char* out, bool* replaced);

}  // namespace vantor
