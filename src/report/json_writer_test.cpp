/*
 * Drives the JSON writer through its public calls and compares the bytes it leaves in a stack or
 * static buffer with literals. The string tests are tables of input and expected text. The UTF-8
 * table is also read back with the parser in json_parser.h, so a wrong literal cannot agree with a
 * wrong writer unnoticed. Further tests cover the commas, the capacity limit to the byte, and the
 * parser itself, since the read-back is worth only as much as the parser is strict.
 */
#include "report/json_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json_parser.h"

namespace vantor {
namespace {

using namespace std::string_view_literals;

// Gives a copy, because the buffer is static and the next call writes over it.
std::string JsonOfString(std::string_view bytes, bool* replaced) {
  static char buffer[4096];
  JsonText json = StartJsonText(buffer, sizeof buffer);
  BeginJsonString(json);
  *replaced = JsonStringUtf8Bytes(json, bytes);
  EndJsonString(json);
  return std::string(JsonTextView(json));
}

// The marks are counted by byte, not by broken sequence: E2 82 before a line end gives two U+FFFD
// and then \n, and the encoded surrogate ED A0 80 gives three. The byte that breaks a sequence is
// still escaped as itself.
TEST(JsonWriter, EscapesWhatAStringMayNotHoldAndReplacesWhatIsNotUtf8) {
  struct Row {
    std::string_view bytes;
    std::string_view json;
    bool replaced;
  };
  // The row with \0 needs its sv suffix: without it the length would be taken up to the first NUL
  // and the row would test an empty string.
  static constexpr Row kRows[] = {
      {"", R"("")", false},
      {"/srv/board/LOGS/Callers.Log", R"("/srv/board/LOGS/Callers.Log")", false},
      {"say \"hi\"", R"("say \"hi\"")", false},
      {"C:\\BBS\\", R"("C:\\BBS\\")", false},
      {"/", R"("/")", false},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")", false},
      {"\0\x01\x1B\x1F"sv, R"("\u0000\u0001\u001b\u001f")", false},
      {"\x7F", R"("\u007f")", false},
      {" ~", R"(" ~")", false},
      {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"",
       false},
      {"\xE2\x80\xA8", "\"\xE2\x80\xA8\"", false},  // U+2028 is valid in a JSON string
      {"\xFF", "\"\uFFFD\"", true},
      {"a\xE9\"\x01", "\"a\uFFFD\\\"\\u0001\"", true},
      {"\xE2\x82\n", "\"\uFFFD\uFFFD\\n\"", true},
      {"\xED\xA0\x80\\", "\"\uFFFD\uFFFD\uFFFD\\\\\"", true},
      {"/srv/Caf\xE9/", "\"/srv/Caf\uFFFD/\"", true},  // Latin-1
      {"\x82MODEM", "\"\uFFFDMODEM\"", true},          // CP437
      {"\xC0\xAF", "\"\uFFFD\uFFFD\"", true},          // an overlong "/"
      {"a\xFF\xC3\xA9\xFF", "\"a\uFFFD\xC3\xA9\uFFFD\"", true},
      {"\xC3", "\"\uFFFD\"", true},                                // a lead byte at the end
      {"\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\"", true},  // above U+10FFFF
  };
  for (const Row& row : kRows) {
    // Starts as the opposite of the expected answer, so the check below passes only when the call
    // has set it.
    bool replaced = !row.replaced;
    std::string json = JsonOfString(row.bytes, &replaced);
    EXPECT_EQ(json, row.json) << testing::PrintToString(row.bytes);
    EXPECT_EQ(replaced, row.replaced) << testing::PrintToString(row.bytes);
    std::optional<test::JsonValue> back = test::ParseJson(json);
    ASSERT_TRUE(back.has_value()) << json;
    // U+FFFD does not tell which byte it stands for, so only rows without a replacement can give
    // their bytes back.
    if (!row.replaced) {
      EXPECT_EQ(back->string, row.bytes);
    }
  }
}

TEST(JsonWriter, Cp437TextIsWrittenAsItsCharactersWithTheSameEscapes) {
  struct Row {
    std::string_view bytes;
    std::string_view json;
  };
  // A \x escape in a literal takes in all hex digits that follow it. \x82N ends before the N, but
  // a letter from A to F in its place would need the literal split.
  static constexpr Row kRows[] = {
      {"MODEM.BBS", "\"MODEM.BBS\""},
      {"\"G\x82N\\\x01\xB3", "\"\\\"G\u00E9N\\\\\u263A\u2502\""},
      {"G\x82N\x82RAL", "\"G\u00E9N\u00E9RAL\""},
      {"\xB3\xC4\xFE", "\"\u2502\u2500\u25A0\""},
      {"\x01\x7F", "\"\u263A\u2302\""},  // the screen font's glyphs, as the screen shows them
      {"\xC3\xA9", "\"\u251C\u2310\""},  // UTF-8 bytes in VANTOR.CFG are two CP437 characters
  };
  for (const Row& row : kRows) {
    char buffer[256];
    JsonText json = StartJsonText(buffer, sizeof buffer);
    BeginJsonString(json);
    JsonStringCp437(json, row.bytes);
    EndJsonString(json);
    EXPECT_EQ(JsonTextView(json), row.json) << testing::PrintToString(row.bytes);
  }
}

// The empty object and array stand side by side inside "a" because a closing bracket must count as
// a value: the next element, and then the member "b", need their comma.
TEST(JsonWriter, SeparatesMembersAndElementsAtEveryDepth) {
  char buffer[256];
  JsonText json = StartJsonText(buffer, sizeof buffer);
  BeginJsonObject(json);
  JsonMemberName(json, "a");
  BeginJsonArray(json);
  JsonInteger(json, 1);
  JsonBoolean(json, true);
  JsonNull(json);
  JsonString(json, "x");
  BeginJsonObject(json);
  EndJsonObject(json);
  BeginJsonArray(json);
  EndJsonArray(json);
  EndJsonArray(json);
  JsonMemberName(json, "b");
  BeginJsonObject(json);
  JsonMemberName(json, "min");
  // The lowest value has no positive counterpart in 64 bits, so its digits cannot be had by simply
  // changing the sign.
  JsonInteger(json, INT64_MIN);
  JsonMemberName(json, "max");
  JsonInteger(json, INT64_MAX);
  JsonMemberName(json, "no");
  JsonBoolean(json, false);
  EndJsonObject(json);
  EndJsonObject(json);
  EXPECT_EQ(JsonTextView(json), R"({"a":[1,true,null,"x",{},[]],"b":{"min":-9223372036854775808,)"
                                R"("max":9223372036854775807,"no":false}})");
}

TEST(JsonWriter, ATextThatDoesNotFitGivesNothingRatherThanACutText) {
  // Each capacity stops the text elsewhere: 0 before the bracket, 1 after it, 9 within the
  // letters, 10 before the closing quote and 11 with only the last bracket missing.
  for (std::size_t capacity : {0u, 1u, 9u, 10u, 11u}) {
    char buffer[16] = {};
    JsonText json = StartJsonText(buffer, capacity);
    BeginJsonArray(json);
    JsonString(json, "abcdefgh");  // ["abcdefgh"] is 12 bytes
    EndJsonArray(json);
    EXPECT_TRUE(json.overflowed) << capacity;
    EXPECT_TRUE(JsonTextView(json).empty()) << capacity;
    EXPECT_LE(json.length, capacity);
  }
  // Exactly the 12 bytes of the text: it must fit with no room left for a terminating NUL.
  char buffer[12];
  JsonText json = StartJsonText(buffer, sizeof buffer);
  BeginJsonArray(json);
  JsonString(json, "abcdefgh");
  EndJsonArray(json);
  EXPECT_FALSE(json.overflowed);
  EXPECT_EQ(JsonTextView(json), R"(["abcdefgh"])");
}

// A repeated member name is refused as well, so a text that writes one member twice does not read
// back.
TEST(JsonParser, RefusesWhatTheGrammarRefuses) {
  // The tests read the program's JSON back with this parser: it must not
  // take a text that a strict reader would refuse.
  static constexpr std::string_view kRefused[] = {
      "",
      "{",
      R"({"a":1,})",
      "[1,]",
      R"({"a" 1})",
      "[01]",
      "[1.]",
      "[-]",
      "[1e]",
      "\"\x01\"",
      "\"\\x41\"",
      "\"\\ud800\"",
      "\"\\udc00\"",
      "\"\xFF\"",
      "\"\xC0\xAF\"",
      "\"\xED\xA0\x80\"",
      R"({"a":1,"a":2})",
      "[1] [2]",
      "tru",
      "[nul]",
      "\"abc",
  };
  for (std::string_view text : kRefused) {
    EXPECT_FALSE(test::ParseJson(text).has_value()) << testing::PrintToString(text);
  }
  std::optional<test::JsonValue> taken =
      test::ParseJson(" {\"a\" : [ -1.5e+3 , \"\\u00e9\\ud83d\\ude00\\/\" ] }\n");
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->Find("a")->elements[0].number, "-1.5e+3");
  EXPECT_EQ(taken->Find("a")->elements[1].string, "\xC3\xA9\xF0\x9F\x98\x80/");
}

}  // namespace
}  // namespace vantor
