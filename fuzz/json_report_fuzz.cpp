// The JSON report: the input is a flags byte, then NUL-separated texts (the
// callers log's path, the board name, and a directory and a name for each
// of the eight bulletin files). The report must be one line that a strict
// parser reads back, every path as an independent decoding of its bytes
// gives it, names as their CP437 characters, the figures as they were.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "fuzz_check.h"
#include "json_parser.h"
#include "report/json_report.h"

namespace {

using vantor::test::PutUtf8;

// Decodes by the bit patterns of the lead byte and re-encodes: a sequence
// is kept when it decodes to a scalar value that has exactly that form.
std::string ExpectedUtf8(std::string_view bytes, bool* replaced) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    unsigned char lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    char32_t code = length <= 1 ? lead : lead & (0xFF >> (length + 1));
    bool valid = length != 0 && bytes.size() - at >= length;
    for (std::size_t i = 1; valid && i < length; ++i) {
      unsigned char next = static_cast<unsigned char>(bytes[at + i]);
      valid = (next >> 6) == 2;
      code = code << 6 | (next & 0x3F);
    }
    if (valid) {
      std::string again;
      if (code < 0x110000 && (code < 0xD800 || code > 0xDFFF)) PutUtf8(again, code);
      valid = again == bytes.substr(at, length);
    }
    if (valid) {
      out.append(bytes.substr(at, length));
      at += length;
    } else {
      out += "\xEF\xBF\xBD";
      *replaced = true;
      ++at;
    }
  }
  return out;
}

std::string Cp437Utf8(std::string_view bytes) {
  std::string out;
  for (char byte : bytes) PutUtf8(out, vantor::Cp437CodePoint(static_cast<unsigned char>(byte)));
  return out;
}

// The next NUL-ended text of the input, cut to `capacity` as the facts keep it.
std::string_view NextText(std::string_view& input, std::size_t capacity) {
  std::size_t end = input.find('\0');
  std::string_view text = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return text.substr(0, capacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vantor::test::JsonValue;
  if (size == 0) return 0;
  const unsigned flags = data[0];
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  static auto facts = std::make_unique<vantor::JsonReportFacts>();
  *facts = vantor::JsonReportFacts();
  std::string_view log = NextText(input, vantor::HostPath::kCapacity);
  std::string_view board = NextText(input, vantor::ByteString::kCapacity);
  facts->logPath.Assign(log);
  facts->boardName.Assign(board);
  facts->dateStamp.Assign("07-04-96");
  facts->date = {1996, 7, 4};
  std::mt19937_64 figures(size * 131 + flags);
  facts->statistics.linesScanned = static_cast<std::int64_t>(figures() >> 8);
  for (int k = 1; k <= vantor::kKeywordCount; ++k) {
    facts->statistics.counters[k] = static_cast<std::int64_t>(figures());
  }
  facts->statistics.mostUsedDoor =
      flags & 0x10 ? 0
                   : vantor::DoorLetter(vantor::kDoors.first +
                                        static_cast<int>(flags % vantor::kDoors.Count()));
  std::string_view directories[vantor::kBulletinKindCount][2];
  std::string_view names[vantor::kBulletinKindCount][2];
  for (std::size_t kind = 0; kind < vantor::kBulletinKindCount; ++kind) {
    vantor::ReportedBulletin& bulletin = facts->bulletins.entries[kind];
    bulletin.none = (flags >> kind) & 1;
    vantor::ReportedFile* files[2] = {&bulletin.plain, &bulletin.colour};
    for (int form = 0; form < 2; ++form) {
      directories[kind][form] = NextText(input, vantor::HostPath::kCapacity);
      names[kind][form] = NextText(input, vantor::ByteString::kCapacity);
      files[form]->directory.Assign(directories[kind][form]);
      files[form]->name.Assign(names[kind][form]);
    }
  }

  std::string_view line = vantor::WriteJsonReport(*facts);
  FUZZ_CHECK(!line.empty() && line.back() == '\n');
  FUZZ_CHECK(line.find('\n') == line.size() - 1);
  FUZZ_CHECK(line.size() <= vantor::JsonReportBound() + 1);
  std::optional<JsonValue> report = vantor::test::ParseJson(line.substr(0, line.size() - 1));
  FUZZ_CHECK(report.has_value());

  bool replaced = false;
  FUZZ_CHECK(report->Find("log")->string == ExpectedUtf8(log, &replaced));
  bool boardReplaced = false;
  FUZZ_CHECK(report->Find("board")->string == ExpectedUtf8(board, &boardReplaced));
  const JsonValue& events = *report->Find("events");
  FUZZ_CHECK(events.elements.size() == vantor::kKeywordCount);
  for (int k = 1; k <= vantor::kKeywordCount; ++k) {
    FUZZ_CHECK(events.elements[k - 1].Find("count")->number ==
               std::to_string(facts->statistics.counters[k]));
  }
  const JsonValue& bulletins = *report->Find("bulletins");
  for (std::size_t kind = 0; kind < vantor::kBulletinKindCount; ++kind) {
    const JsonValue& files = bulletins.members[kind].second;
    if (facts->bulletins.entries[kind].none) {
      FUZZ_CHECK(files.kind == JsonValue::kNull);
      continue;
    }
    for (int form = 0; form < 2; ++form) {
      FUZZ_CHECK(files.members[form].second.string ==
                 ExpectedUtf8(directories[kind][form], &replaced) + Cp437Utf8(names[kind][form]));
    }
  }
  FUZZ_CHECK(report->Find("path_bytes_replaced")->boolean == replaced);
  return 0;
}
