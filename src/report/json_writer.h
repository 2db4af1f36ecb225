// One JSON text (RFC 8259) written into a buffer of fixed size: objects,
// arrays, strings, integers, true, false and null, with no blank between
// them. Members and elements are separated as they are written, so a
// report is a flat sequence of calls in the order of its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantor {

// The most bytes a string's byte can take in the text: a control byte of a
// POSIX path as \u00XX, a CP437 byte as its character of up to three bytes.
constexpr std::size_t kMaxJsonBytesPerPosixByte = 6;
constexpr std::size_t kMaxJsonBytesPerCp437Byte = 3;

struct JsonText {
  char* bytes = nullptr;
  std::size_t capacity = 0;
  std::size_t length = 0;
  // Set when a piece did not fit; from then on nothing more is written, so
  // a text that overflowed is never mistaken for a whole one.
  bool overflowed = false;
  // Whether the last thing written ends a value, so that the next member
  // or element needs a comma before it.
  bool afterValue = false;
};

JsonText StartJsonText(char* bytes, std::size_t capacity);

// The text so far; empty when it overflowed.
std::string_view JsonTextView(const JsonText& json);

void BeginJsonObject(JsonText& json);
void EndJsonObject(JsonText& json);
void BeginJsonArray(JsonText& json);
void EndJsonArray(JsonText& json);

// A member's name, then its value follows. `name` is plain ASCII that needs
// no escape.
void JsonMemberName(JsonText& json, std::string_view name);

void JsonInteger(JsonText& json, std::int64_t value);
void JsonBoolean(JsonText& json, bool value);
void JsonNull(JsonText& json);

// A string written in pieces: the opening quote, any number of pieces in
// the forms below, the closing quote. Every piece is escaped as JSON
// requires: the quote and the backslash, and the control characters U+0000
// to U+001F and U+007F (the short escapes \b \f \n \r \t where there is one,
// \u00XX for the others).
void BeginJsonString(JsonText& json);
void EndJsonString(JsonText& json);

// Bytes that should be UTF-8, such as a POSIX path: each byte that is not
// part of valid UTF-8 is written as U+FFFD. Gives whether one was.
bool JsonStringUtf8Bytes(JsonText& json, std::string_view bytes);

// CP437 text, written as the UTF-8 of its characters.
void JsonStringCp437(JsonText& json, std::string_view bytes);

// A whole string of bytes that should be UTF-8.
void JsonString(JsonText& json, std::string_view bytes);

}  // namespace vantor
