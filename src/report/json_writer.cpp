/*
 * Appends JSON to a caller's fixed buffer, with JsonText carrying the length, the comma flag and
 * the overflow flag from call to call. Text reaches the buffer through Put, which appends a piece
 * whole or sets the overflow flag for good. Calls that start a value or member ask BeginValue for
 * the comma, and calls that end a value set the flag for the next one. Nesting is not tracked, so
 * callers must pair begin with end and write a name before each member's value.
 */
#include "report/json_writer.h"

#include <cstring>

#include "base/cp437.h"
#include "base/number_text.h"
#include "report/utf8_text.h"

namespace vantor {

namespace {

void Put(JsonText& json, std::string_view piece) {
  if (json.overflowed) return;
  // Subtracting cannot wrap, since length never exceeds capacity: with capacity 12 and length 10,
  // a piece of 2 bytes fits and one of 3 does not.
  if (piece.size() > json.capacity - json.length) {
    json.overflowed = true;
    return;
  }
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!piece.empty()) std::memcpy(json.bytes + json.length, piece.data(), piece.size());
  json.length += piece.size();
}

// Before a member or an element: the comma that parts it from the one
// before.
void BeginValue(JsonText& json) {
  if (json.afterValue) Put(json, ",");
  // Cleared so that a value after its member name, or the first element after a bracket, gets no
  // comma.
  json.afterValue = false;
}

// Writes `text`, valid UTF-8, with the escapes that a JSON string needs.
void PutEscaped(JsonText& json, std::string_view text) {
  std::size_t plain = 0;  // the start of the bytes not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up stay in the plain run, so multi-byte sequences are copied unchanged.
    if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7F) continue;
    Put(json, text.substr(plain, i - plain));
    plain = i + 1;
    switch (byte) {
      case '"':
        Put(json, "\\\"");
        break;
      case '\\':
        Put(json, "\\\\");
        break;
      case '\b':
        Put(json, "\\b");
        break;
      case '\f':
        Put(json, "\\f");
        break;
      case '\n':
        Put(json, "\\n");
        break;
      case '\r':
        Put(json, "\\r");
        break;
      case '\t':
        Put(json, "\\t");
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        Put(json, std::string_view(escape, sizeof escape));
      }
    }
  }
  Put(json, text.substr(plain));
}

}  // namespace

JsonText StartJsonText(char* bytes, std::size_t capacity) {
  JsonText json;
  json.bytes = bytes;
  json.capacity = capacity;
  return json;
}

std::string_view JsonTextView(const JsonText& json) {
  if (json.overflowed) return {};
  return {json.bytes, json.length};
}

void BeginJsonObject(JsonText& json) {
  BeginValue(json);
  Put(json, "{");
}

void EndJsonObject(JsonText& json) {
  Put(json, "}");
  json.afterValue = true;
}

void BeginJsonArray(JsonText& json) {
  BeginValue(json);
  Put(json, "[");
}

void EndJsonArray(JsonText& json) {
  Put(json, "]");
  json.afterValue = true;
}

void JsonMemberName(JsonText& json, std::string_view name) {
  BeginValue(json);
  Put(json, "\"");
  Put(json, name);
  Put(json, "\":");
}

void JsonInteger(JsonText& json, std::int64_t value) {
  BeginValue(json);
  char digits[kMaxDecimalLength];
  Put(json, std::string_view(digits, FormatDecimal(value, digits)));
  json.afterValue = true;
}

void JsonBoolean(JsonText& json, bool value) {
  BeginValue(json);
  Put(json, value ? "true" : "false");
  json.afterValue = true;
}

void JsonNull(JsonText& json) {
  BeginValue(json);
  Put(json, "null");
  json.afterValue = true;
}

// The pieces that follow leave afterValue false, so no comma falls between them.
void BeginJsonString(JsonText& json) {
  BeginValue(json);
  Put(json, "\"");
}

void EndJsonString(JsonText& json) {
  Put(json, "\"");
  json.afterValue = true;
}

bool JsonStringUtf8Bytes(JsonText& json, std::string_view bytes) {
  bool replaced = false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t sequence = ValidUtf8Length(bytes, at);
    if (sequence == 0) {
      Put(json, kReplacementCharacter);
      replaced = true;
      // Only one byte is passed over and the next is tested afresh: E2 82 0A gives two
      // replacements, then \n.
      ++at;
      continue;
    }
    // A run of valid sequences is escaped in one piece.
    std::size_t start = at;
    do {
      at += sequence;
    } while (at < bytes.size() && (sequence = ValidUtf8Length(bytes, at)) != 0);
    PutEscaped(json, bytes.substr(start, at - start));
  }
  return replaced;
}

void JsonStringCp437(JsonText& json, std::string_view bytes) {
  for (char byte : bytes) {
    char utf8[kMaxUtf8PerByte];
    PutEscaped(json, std::string_view(utf8, Cp437ToUtf8(static_cast<unsigned char>(byte), utf8)));
  }
}

void JsonString(JsonText& json, std::string_view bytes) {
  BeginJsonString(json);
  JsonStringUtf8Bytes(json, bytes);
  EndJsonString(json);
}

}  // namespace vantor
