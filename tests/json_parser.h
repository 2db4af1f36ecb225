// A small strict JSON parser (RFC 8259) for the tests that read the
// program's JSON back: it refuses what the grammar refuses (a raw control
// character in a string, a bad escape, a lone surrogate escape, bytes that
// are not valid UTF-8, a trailing comma, text after the value) and keeps an
// object's members in their order.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor::test {

// Appends the UTF-8 form of `code` to `out`.
inline void PutUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // For 0x20AC the top four bits give E2, the middle six give 82 and the low six give AC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// JsonValue and JsonMember contain each other, so one has to be declared ahead. A std::vector
// member may name a type that is still incomplete.
struct JsonMember;

// The field that matches `kind` holds the value; the others keep their defaults.
struct JsonValue {
  enum Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = kNull;
  bool boolean = false;
  std::string number;  // the number's text
  std::string string;  // UTF-8
  std::vector<JsonValue> elements;
  std::vector<JsonMember> members;

  // The member `name`; nullptr when there is none.
  const JsonValue* Find(std::string_view name) const;
  // Reads only the leading integer of the text: "12.5" gives 12 and "1e3" gives 1. A value that is
  // not a number has empty text and gives 0, and a number out of range gives the nearest limit.
  std::int64_t Integer() const { return std::strtoll(number.c_str(), nullptr, 10); }
};

struct JsonMember {
  std::string first;  // the name
  JsonValue second;   // the value
};

// Defined down here because the loop needs JsonMember complete. The pointer leads into `members`,
// so it holds only while this value lives and its members are not changed.
inline const JsonValue* JsonValue::Find(std::string_view name) const {
  for (const JsonMember& member : members) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

class JsonParser {
 public:
  // Keeps a view, not a copy: the text must outlive the parser.
  explicit JsonParser(std::string_view text) : text_(text) {}

  // The one value of the text, with only blanks around it; nothing, and
  // the reason in `error`, when the text is not JSON.
  std::optional<JsonValue> ParseWhole() {
    JsonValue value;
    SkipBlanks();
    if (!Value(value, 0)) return std::nullopt;
    SkipBlanks();
    if (at_ != text_.size()) return Fail("text after the value");
    return value;
  }

  std::string error;

 private:
  // Keeps the first reason only. When String fails inside a member name, Object refuses again with
  // a vaguer reason, which must not replace the precise one.
  std::nullopt_t Fail(const std::string& why) {
    if (error.empty()) error = why + " at byte " + std::to_string(at_);
    return std::nullopt;
  }
  bool Refuse(const std::string& why) {
    Fail(why);
    return false;
  }
  bool AtEnd() const { return at_ >= text_.size(); }
  // Callers check AtEnd first. The cast makes bytes from 0x80 up compare as 128 to 255 and not as
  // negative numbers.
  unsigned char Peek() const { return static_cast<unsigned char>(text_[at_]); }
  void SkipBlanks() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
  }
  // Moves on only when the byte matches, so callers can try one byte after another.
  bool Take(char c) {
    if (AtEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool Word(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" simply compares unequal. In "truex"
    // the x is left for the caller to refuse.
    if (text_.substr(at_, word.size()) != word) return Refuse("a bad word");
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue& value, int depth) {
    // Bounds the recursion through Object and Array. The outermost value has depth 0, so 65 nested
    // empty arrays pass and a value inside the innermost is refused.
    if (depth > 64) return Refuse("nested too deep");
    if (AtEnd()) return Refuse("a value missing");
    switch (Peek()) {
      case '{':
        return Object(value, depth);
      case '[':
        return Array(value, depth);
      case '"':
        value.kind = JsonValue::kString;
        return String(value.string);
      case 't':
        value.kind = JsonValue::kBoolean;
        value.boolean = true;
        return Word("true");
      case 'f':
        value.kind = JsonValue::kBoolean;
        return Word("false");
      case 'n':
        value.kind = JsonValue::kNull;
        return Word("null");
      // Any other byte lands here too, and Number refuses it.
      default:
        value.kind = JsonValue::kNumber;
        return Number(value.number);
    }
  }

  bool Object(JsonValue& value, int depth) {
    value.kind = JsonValue::kObject;
    ++at_;
    SkipBlanks();
    // Only this test, before the loop, accepts an empty object. After a comma the loop demands a
    // name, which is what refuses {"a":1,}.
    if (Take('}')) return true;
    for (;;) {
      SkipBlanks();
      std::string name;
      if (AtEnd() || Peek() != '"' || !String(name)) return Refuse("a member name missing");
      if (value.Find(name) != nullptr) return Refuse("member \"" + name + "\" twice");
      SkipBlanks();
      if (!Take(':')) return Refuse("a colon missing");
      SkipBlanks();
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      value.members.push_back({std::move(name), std::move(member)});
      SkipBlanks();
      if (Take('}')) return true;
      if (!Take(',')) return Refuse("a comma missing");
    }
  }

  bool Array(JsonValue& value, int depth) {
    value.kind = JsonValue::kArray;
    ++at_;
    SkipBlanks();
    // As in Object, an empty array is accepted only here; in [1,] the bracket after the comma goes
    // to Value and fails as a number.
    if (Take(']')) return true;
    for (;;) {
      SkipBlanks();
      JsonValue element;
      if (!Value(element, depth + 1)) return false;
      value.elements.push_back(std::move(element));
      SkipBlanks();
      if (Take(']')) return true;
      if (!Take(',')) return Refuse("a comma missing");
    }
  }

  bool Number(std::string& out) {
    std::size_t start = at_;
    Take('-');
    // A leading 0 stands alone: of "01" only the 0 is taken, and the caller refuses the 1 that is
    // left.
    if (Take('0')) {
    } else if (!AtEnd() && Peek() >= '1' && Peek() <= '9') {
      while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at_;
    } else {
      return Refuse("a bad number");
    }
    if (Take('.')) {
      if (AtEnd() || Peek() < '0' || Peek() > '9') return Refuse("a bad fraction");
      while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at_;
    }
    if (Take('e') || Take('E')) {
      // Takes one sign at most, so "1e+-5" fails at the digit test.
      if (!Take('+')) Take('-');
      if (AtEnd() || Peek() < '0' || Peek() > '9') return Refuse("a bad exponent");
      while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at_;
    }
    out.assign(text_.substr(start, at_ - start));
    return true;
  }

  // Gives no reason of its own on failure; String supplies it.
  bool Hex4(char32_t& code) {
    code = 0;
    for (int i = 0; i < 4; ++i) {
      if (AtEnd()) return false;
      unsigned char c = Peek();
      ++at_;
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        code |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        code |= c - 'A' + 10;
      } else {
        return false;
      }
    }
    return true;
  }

  // One raw character of UTF-8, decoded by its bit pattern and checked
  // against the shortest form, the surrogates and the top of Unicode.
  bool RawCharacter(std::string& out) {
    unsigned char lead = Peek();
    // The lead byte's high bits tell the length: 110 is 2, 1110 is 3, 11110 is 4. A stray
    // continuation byte such as 0x80 matches none and gets 0.
    std::size_t length = lead < 0x80       ? 1
                         : lead >> 5 == 6  ? 2
                         : lead >> 4 == 14 ? 3
                         : lead >> 3 == 30 ? 4
                                           : 0;
    if (length == 0 || text_.size() - at_ < length) return Refuse("bytes that are not UTF-8");
    // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      unsigned char next = static_cast<unsigned char>(text_[at_ + i]);
      if (next >> 6 != 2) return Refuse("bytes that are not UTF-8");
      code = code << 6 | (next & 0x3F);
    }
    // Indexed by length. C0 80 decodes to 0, below the 0x80 that two bytes must reach, and is
    // refused.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      return Refuse("bytes that are not UTF-8");
    }
    out.append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  // Starts on the opening quote and appends to `out`, which keeps what was decoded so far if the
  // string is then refused.
  bool String(std::string& out) {
    ++at_;
    for (;;) {
      if (AtEnd()) return Refuse("an unended string");
      unsigned char c = Peek();
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return Refuse("a raw control character in a string");
      if (c != '\\') {
        if (!RawCharacter(out)) return false;
        continue;
      }
      ++at_;
      if (AtEnd()) return Refuse("an unended escape");
      char e = text_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t code;
          if (!Hex4(code)) return Refuse("a bad \\u escape");
          if (code >= 0xDC00 && code <= 0xDFFF) return Refuse("a lone low surrogate");
          if (code >= 0xD800 && code <= 0xDBFF) {
            char32_t low;
            // The order matters: `low` is compared only after Hex4 has set it.
            if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
              return Refuse("a lone high surrogate");
            }
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          PutUtf8(out, code);
          break;
        }
        default:
          return Refuse("a bad escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The result owns copies of its strings, so `text` need last only for this call. On success
// `error` is set to empty.
inline std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr) {
  JsonParser parser(text);
  std::optional<JsonValue> value = parser.ParseWhole();
  if (error != nullptr) *error = parser.error;
  return value;
}

}  // namespace vantor::test
