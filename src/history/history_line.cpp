#include "history/history_line.h"

#include <bit>
#include <cstring>

#include "base/number_text.h"

namespace vantor {

namespace {

// "00" to "99": a history file holds about 90 numbers a line, so they are
// written two digits a step.
constexpr struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
} kDigitPairs;

// 10^0 to 10^19.
constexpr struct PowersOfTen {
  std::uint64_t of[20];
  constexpr PowersOfTen() : of() {
    std::uint64_t power = 1;
    for (std::uint64_t& entry : of) {
      entry = power;
      if (power <= UINT64_MAX / 10) power *= 10;
    }
  }
} kPowersOfTen;

// The digits of `value`, 1 to 20: the power of ten that its bits reach
// (1233 / 4096 is just above log10(2)), less one where it is below it.
std::size_t DigitCount(std::uint64_t value) {
  int bits = 64 - std::countl_zero(value | 1);
  std::size_t power = static_cast<std::size_t>((bits * 1233) >> 12);
  std::size_t count = power + 1 - (value < kPowersOfTen.of[power] ? 1 : 0);
  return count == 0 ? 1 : count;
}

// Writes `value`, 0 or above, at `out`; gives the bytes written.
std::size_t PutNumber(std::int64_t value, char* out) {
  std::uint64_t rest = static_cast<std::uint64_t>(value);
  std::size_t length = DigitCount(rest);
  char* at = out + length;
  while (rest >= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs.text + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    std::memcpy(at - 2, kDigitPairs.text + 2 * rest, 2);
  } else {
    at[-1] = static_cast<char>('0' + rest);
  }
  return length;
}

std::size_t PutText(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

// The reading of one line: the bytes and the place reached.
struct LineCursor {
  std::string_view text;
  std::size_t at = 0;

  // The byte at the place, or -1 past the end: the line may hold any byte.
  int Peek(std::size_t ahead = 0) const {
    return at + ahead < text.size() ? static_cast<unsigned char>(text[at + ahead]) : -1;
  }
  bool Take(char byte) {
    if (Peek() != static_cast<unsigned char>(byte)) return false;
    ++at;
    return true;
  }
  bool Take(std::string_view piece) {
    if (text.substr(at, piece.size()) != piece) return false;
    at += piece.size();
    return true;
  }
};

HistoryLineFault FaultAt(HistoryFault fault, const LineCursor& cursor) {
  HistoryLineFault result;
  result.fault = fault;
  result.byte = cursor.at + 1;
  return result;
}

HistoryLineFault MemberFault(HistoryFault fault, HistoryMember member) {
  HistoryLineFault result;
  result.fault = fault;
  result.member = member;
  return result;
}

HistoryLineFault CountFault(HistoryFault fault, int count) {
  HistoryLineFault result = MemberFault(fault, HistoryMember::kCounts);
  result.count = count;
  return result;
}

bool IsDigit(int byte) { return byte >= '0' && byte <= '9'; }

// A blank where a value should begin leaves the form, whatever follows.
bool AtBlank(const LineCursor& cursor) { return cursor.Peek() == ' ' || cursor.Peek() == '\t'; }

// A number of the form at `at`, read into `value`, `at` moved past its
// digits: kNone, or what keeps it from being one. A history file holds
// about 90 numbers a line, so this is the reader's inner loop.
HistoryFault ParseNumber(const char*& at, const char* end, std::int64_t& value) {
  auto digit = [](char byte) {
    return static_cast<unsigned>(static_cast<unsigned char>(byte) - '0');
  };
  const char* p = at;
  if (p == end) return HistoryFault::kNotAnInteger;
  std::uint64_t number = digit(*p);
  if (number > 9) {
    bool belowZero = *p == '-' && end - p > 1 && digit(p[1]) <= 9 && p[1] != '0';
    return belowZero ? HistoryFault::kBelowZero : HistoryFault::kNotAnInteger;
  }
  ++p;
  if (number == 0 && p != end && digit(*p) <= 9) return HistoryFault::kNotAnInteger;
  // Nineteen digits fit in 64 bits unsigned; INT64_MAX has nineteen. Two
  // digits a step halve the chain of multiplications.
  const char* most = end - p > 18 ? p + 18 : end;
  for (unsigned high, low; most - p >= 2 && (high = digit(p[0])) <= 9 && (low = digit(p[1])) <= 9;
       p += 2) {
    number = number * 100 + high * 10 + low;
  }
  if (p != most && digit(*p) <= 9) number = number * 10 + digit(*p++);
  if (p != end && digit(*p) <= 9) return HistoryFault::kTooLarge;
  if (number > static_cast<std::uint64_t>(INT64_MAX)) return HistoryFault::kTooLarge;
  if (p != end && (*p == '.' || *p == 'e' || *p == 'E')) return HistoryFault::kNotAnInteger;
  value = static_cast<std::int64_t>(number);
  at = p;
  return HistoryFault::kNone;
}

// The line read as the writer makes it, in one pass without a fault to
// tell: a line that keeps to the form is read here, and any other is left
// to the reading below, which finds what is wrong with it. Each number of
// up to seven digits is taken from one 64-bit word of the line's bytes,
// without a branch on its length.
namespace in_form {

constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The eight bytes at `at`, the first the lowest, whatever the machine's
// byte order.
static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);
std::uint64_t EightBytes(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xFF) << (8 * (7 - i));
    word = swapped;
  }
  return word;
}

// How many of the word's bytes, from its lowest, are the digits 0 to 9. A
// byte is a digit when its high nibble is 3 and stays 3 with 6 added; a
// carry or a borrow starts only at a byte that is no digit, and reaches
// only the bytes above it.
int LeadingDigits(std::uint64_t word) {
  std::uint64_t high = word & (0xF0 * kEachByte);
  std::uint64_t raised = (word + 0x06 * kEachByte) & (0xF0 * kEachByte);
  std::uint64_t notDigit = (high ^ (0x30 * kEachByte)) | (raised ^ (0x30 * kEachByte));
  return std::countr_zero(notDigit) / 8;
}

// The value of eight digit values, one a byte, the most significant in the
// lowest byte: pairs, then fours, then the eight, each by one multiply.
std::uint64_t ValueOfEightDigits(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t kLowBytes = 0x000000FF000000FF;
  return (((digits & kLowBytes) * (100 + (1000000ULL << 32))) +
          (((digits >> 16) & kLowBytes) * (1 + (10000ULL << 32)))) >>
         32;
}

// A number of the form at `at` (`end` at least eight bytes on in a line of
// the form, whose every number has more than that after it), `at` moved
// past it.
inline bool TakeNumber(const char*& at, const char* end, std::int64_t& value) {
  if (end - at < 8) return false;
  std::uint64_t word = EightBytes(at);
  int digits = LeadingDigits(word);
  if (digits == 8) return ParseNumber(at, end, value) == HistoryFault::kNone;
  if (digits == 0 || (digits > 1 && *at == '0')) return false;
  std::uint64_t values = (word - 0x30 * kEachByte) << (8 * (8 - digits));
  value = static_cast<std::int64_t>(ValueOfEightDigits(values));
  at += digits;
  return true;
}

bool TakeText(const char*& at, const char* end, std::string_view text) {
  if (static_cast<std::size_t>(end - at) < text.size() ||
      std::memcmp(at, text.data(), text.size()) != 0)
    return false;
  at += text.size();
  return true;
}

// YYYY-MM-DD, a calendar date.
bool TakeDate(const char*& at, const char* end, LocalDate& date) {
  if (end - at < 10 || at[4] != '-' || at[7] != '-') return false;
  int fields[3] = {};
  constexpr int kStarts[3] = {0, 5, 8};
  constexpr int kWidths[3] = {4, 2, 2};
  for (int field = 0; field < 3; ++field) {
    for (int i = 0; i < kWidths[field]; ++i) {
      unsigned digit = static_cast<unsigned char>(at[kStarts[field] + i]) - unsigned{'0'};
      if (digit > 9) return false;
      fields[field] = fields[field] * 10 + static_cast<int>(digit);
    }
  }
  date = LocalDate{fields[0], fields[1], fields[2]};
  if (!IsCalendarDate(date)) return false;
  at += 10;
  return true;
}

bool ReadLine(std::string_view line, HistoryRecord& record) {
  const char* at = line.data();
  const char* end = at + line.size();
  HistoryFigures& figures = record.figures;
  if (!TakeText(at, end, kHistoryLinePieces[0]) || !TakeDate(at, end, record.date) ||
      !TakeText(at, end, kHistoryLinePieces[1]) || !TakeNumber(at, end, figures.lines) ||
      !TakeText(at, end, kHistoryLinePieces[2]))
    return false;
  figures.counts[0] = 0;
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (k > 1 && !TakeText(at, end, ",")) return false;
    if (!TakeNumber(at, end, figures.counts[k])) return false;
  }
  if (!TakeText(at, end, kHistoryLinePieces[3]) || !TakeNumber(at, end, figures.cdRomTotal) ||
      !TakeText(at, end, kHistoryLinePieces[4]) || !TakeNumber(at, end, figures.doorTotal) ||
      !TakeText(at, end, kHistoryLinePieces[5]))
    return false;
  if (TakeText(at, end, "true")) {
    record.localLogonsCounted = true;
  } else if (TakeText(at, end, "false")) {
    record.localLogonsCounted = false;
  } else {
    return false;
  }
  // The last piece less its LF, which the line is given without.
  std::string_view close = kHistoryLinePieces[6];
  return TakeText(at, end, close.substr(0, close.size() - 1)) && at == end;
}

}  // namespace in_form

HistoryFault TakeNumber(LineCursor& cursor, std::int64_t& value) {
  const char* at = cursor.text.data() + cursor.at;
  HistoryFault fault = ParseNumber(at, cursor.text.data() + cursor.text.size(), value);
  cursor.at = static_cast<std::size_t>(at - cursor.text.data());
  return fault;
}

// "YYYY-MM-DD" with its quotes, a calendar date.
bool TakeDate(LineCursor& cursor, LocalDate& date) {
  constexpr std::string_view kShape = "\"NNNN-NN-NN\"";
  if (cursor.at + kShape.size() > cursor.text.size()) return false;
  const char* text = cursor.text.data() + cursor.at;
  int fields[3] = {};
  int field = 0;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    char want = kShape[i];
    if (want == 'N') {
      if (!IsDigit(static_cast<unsigned char>(text[i]))) return false;
      fields[field] = fields[field] * 10 + (text[i] - '0');
    } else {
      if (text[i] != want) return false;
      if (want == '-') ++field;
    }
  }
  date = LocalDate{fields[0], fields[1], fields[2]};
  if (!IsCalendarDate(date)) return false;
  cursor.at += kShape.size();
  return true;
}

// The member whose name is `name`; kHistoryMemberCount for none.
int MemberNamed(std::string_view name) {
  for (int m = 0; m < kHistoryMemberCount; ++m) {
    if (kHistoryMemberNames[m] == name) return m;
  }
  return kHistoryMemberCount;
}

// A member's name and its colon at the cursor, as plain text between two
// quotes; false where the line leaves the form.
bool TakeName(LineCursor& cursor, std::string_view& name) {
  if (!cursor.Take('"')) return false;
  std::size_t start = cursor.at;
  while (cursor.Peek() != '"') {
    int byte = cursor.Peek();
    if (byte == -1 || byte == '\\' || byte < 0x20) return false;
    ++cursor.at;
  }
  name = cursor.text.substr(start, cursor.at - start);
  ++cursor.at;
  return cursor.Take(':');
}

// Whether `"name":` stands in the line after the cursor.
bool NameFollows(const LineCursor& cursor, HistoryMember member) {
  std::string_view name = kHistoryMemberNames[static_cast<int>(member)];
  for (std::size_t at = cursor.text.find(name, cursor.at); at != std::string_view::npos;
       at = cursor.text.find(name, at + 1)) {
    if (at > 0 && cursor.text[at - 1] == '"' && at + name.size() + 1 < cursor.text.size() &&
        cursor.text[at + name.size()] == '"' && cursor.text[at + name.size() + 1] == ':')
      return true;
  }
  return false;
}

HistoryLineFault TakeCounts(LineCursor& cursor, std::int64_t counts[]) {
  if (!cursor.Take('[')) return MemberFault(HistoryFault::kCountsNotAList, HistoryMember::kCounts);
  counts[0] = 0;
  const char* start = cursor.text.data();
  const char* end = start + cursor.text.size();
  const char* at = start + cursor.at;
  auto formFault = [&] {
    cursor.at = static_cast<std::size_t>(at - start);
    return FaultAt(HistoryFault::kNotTheForm, cursor);
  };
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (at != end && *at == ']') return CountFault(HistoryFault::kTooFewCounts, k - 1);
    if (k > 1) {
      if (at == end || *at != ',') return formFault();
      ++at;
    }
    if (at != end && (*at == ' ' || *at == '\t')) return formFault();
    HistoryFault fault = ParseNumber(at, end, counts[k]);
    if (fault != HistoryFault::kNone) return CountFault(fault, k);
  }
  cursor.at = static_cast<std::size_t>(at - start);
  if (cursor.Peek() == ',')
    return MemberFault(HistoryFault::kTooManyCounts, HistoryMember::kCounts);
  if (!cursor.Take(']')) return FaultAt(HistoryFault::kNotTheForm, cursor);
  return {};
}

HistoryLineFault TakeValue(LineCursor& cursor, HistoryMember member, HistoryRecord& record) {
  if (AtBlank(cursor)) return FaultAt(HistoryFault::kNotTheForm, cursor);
  HistoryFigures& figures = record.figures;
  std::int64_t* number = nullptr;
  switch (member) {
    case HistoryMember::kDate:
      if (!TakeDate(cursor, record.date)) return MemberFault(HistoryFault::kNotADate, member);
      return {};
    case HistoryMember::kCounts:
      return TakeCounts(cursor, figures.counts);
    case HistoryMember::kLocalLogonsCounted:
      if (cursor.Take(std::string_view("true"))) {
        record.localLogonsCounted = true;
      } else if (cursor.Take(std::string_view("false"))) {
        record.localLogonsCounted = false;
      } else {
        return MemberFault(HistoryFault::kNotTrueOrFalse, member);
      }
      return {};
    case HistoryMember::kLines:
      number = &figures.lines;
      break;
    case HistoryMember::kCdRomTotal:
      number = &figures.cdRomTotal;
      break;
    case HistoryMember::kDoorTotal:
      number = &figures.doorTotal;
      break;
  }
  HistoryFault fault = TakeNumber(cursor, *number);
  if (fault != HistoryFault::kNone) return MemberFault(fault, member);
  return {};
}

// `"name":` at the cursor, which is then moved past it.
bool TakeQuotedName(LineCursor& cursor, std::string_view name) {
  std::string_view rest = cursor.text.substr(cursor.at);
  if (rest.size() < name.size() + 3 || rest[0] != '"' || rest.substr(1, name.size()) != name ||
      rest[name.size() + 1] != '"' || rest[name.size() + 2] != ':')
    return false;
  cursor.at += name.size() + 3;
  return true;
}

// Where the line does not name `member` in its place: what it has there.
HistoryLineFault OtherNameFault(LineCursor& cursor, HistoryMember member) {
  std::size_t nameStart = cursor.at;
  std::string_view name;
  int named = TakeName(cursor, name) ? MemberNamed(name) : static_cast<int>(member);
  cursor.at = nameStart;
  int m = static_cast<int>(member);
  if (named == m) return FaultAt(HistoryFault::kNotTheForm, cursor);
  if (named == kHistoryMemberCount) return HistoryLineFault{HistoryFault::kUnknownMember};
  if (named < m)
    return MemberFault(HistoryFault::kMemberRepeated, static_cast<HistoryMember>(named));
  return MemberFault(
      NameFollows(cursor, member) ? HistoryFault::kMemberOutOfPlace : HistoryFault::kMemberMissing,
      member);
}

// After the last member: a comma that brings one more.
HistoryLineFault ExtraMemberFault(LineCursor& cursor) {
  std::string_view name;
  if (!TakeName(cursor, name)) return FaultAt(HistoryFault::kNotTheForm, cursor);
  int named = MemberNamed(name);
  if (named == kHistoryMemberCount) return HistoryLineFault{HistoryFault::kUnknownMember};
  return MemberFault(HistoryFault::kMemberRepeated, static_cast<HistoryMember>(named));
}

void AppendQuotedMember(HistoryFaultWords& words, const HistoryLineFault& fault) {
  if (fault.member == HistoryMember::kCounts && fault.count != 0) {
    words.Append("count ");
    AppendDecimal(words, fault.count);
    return;
  }
  words.Append("member \"");
  words.Append(kHistoryMemberNames[static_cast<int>(fault.member)]);
  words.Append('"');
}

}  // namespace

std::size_t WriteHistoryLine(const HistoryRecord& record, char* out) {
  const HistoryFigures& figures = record.figures;
  std::size_t at = PutText(kHistoryLinePieces[0], out);
  FormatIsoDate(record.date, out + at);
  at += 10;
  at += PutText(kHistoryLinePieces[1], out + at);
  at += PutNumber(figures.lines, out + at);
  at += PutText(kHistoryLinePieces[2], out + at);
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (k > 1) out[at++] = ',';
    at += PutNumber(figures.counts[k], out + at);
  }
  at += PutText(kHistoryLinePieces[3], out + at);
  at += PutNumber(figures.cdRomTotal, out + at);
  at += PutText(kHistoryLinePieces[4], out + at);
  at += PutNumber(figures.doorTotal, out + at);
  at += PutText(kHistoryLinePieces[5], out + at);
  at += PutText(record.localLogonsCounted ? "true" : "false", out + at);
  at += PutText(kHistoryLinePieces[6], out + at);
  return at;
}

HistoryLineFault ReadHistoryLine(std::string_view line, HistoryRecord& record) {
  if (in_form::ReadLine(line, record)) return {};
  if (line.empty()) return HistoryLineFault{HistoryFault::kEmpty};
  LineCursor cursor{line};
  if (!cursor.Take('{')) return FaultAt(HistoryFault::kNotTheForm, cursor);
  for (int m = 0; m < kHistoryMemberCount; ++m) {
    HistoryMember member = static_cast<HistoryMember>(m);
    if (cursor.Peek() == '}') return MemberFault(HistoryFault::kMemberMissing, member);
    if (m > 0 && !cursor.Take(',')) return FaultAt(HistoryFault::kNotTheForm, cursor);
    if (!TakeQuotedName(cursor, kHistoryMemberNames[m])) return OtherNameFault(cursor, member);
    HistoryLineFault fault = TakeValue(cursor, member, record);
    if (fault.fault != HistoryFault::kNone) return fault;
  }
  if (cursor.Take(',')) return ExtraMemberFault(cursor);
  if (!cursor.Take('}')) return FaultAt(HistoryFault::kNotTheForm, cursor);
  if (cursor.Peek() == '\r' && cursor.at + 1 == line.size()) {
    return HistoryLineFault{HistoryFault::kReturnBeforeLineFeed};
  }
  if (cursor.at != line.size()) return FaultAt(HistoryFault::kNotTheForm, cursor);
  return {};
}

HistoryFaultWords DescribeHistoryFault(const HistoryLineFault& fault, std::int64_t line) {
  HistoryFaultWords words;
  switch (fault.fault) {
    case HistoryFault::kNone:
      break;
    case HistoryFault::kNotTheForm:
      words.Append(
          "the line is not of the form {\"date\":\"YYYY-MM-DD\",\"lines\":N,\"counts\":[N,...],"
          "\"cd_rom_total\":N,\"door_total\":N,\"local_logons_counted\":true|false} (byte ");
      AppendDecimal(words, static_cast<std::int64_t>(fault.byte));
      words.Append(')');
      break;
    case HistoryFault::kTooLong:
      words.Append("the line is longer than any history line (");
      AppendDecimal(words, static_cast<std::int64_t>(kHistoryLineCapacity - 1));
      words.Append(" bytes)");
      break;
    case HistoryFault::kEmpty:
      words.Append("the line is empty");
      break;
    case HistoryFault::kNoLineFeed:
      words.Append("the line has no LF at its end");
      break;
    case HistoryFault::kReturnBeforeLineFeed:
      words.Append("the line ends with CR LF, not LF alone");
      break;
    case HistoryFault::kMemberMissing:
      AppendQuotedMember(words, fault);
      words.Append(" is missing");
      break;
    case HistoryFault::kMemberRepeated:
      AppendQuotedMember(words, fault);
      words.Append(" appears twice");
      break;
    case HistoryFault::kMemberOutOfPlace:
      AppendQuotedMember(words, fault);
      words.Append(
          " is out of its place: the members go date, lines, counts, cd_rom_total, door_total, "
          "local_logons_counted");
      break;
    case HistoryFault::kUnknownMember:
      words.Append(
          "the line has a member other than date, lines, counts, cd_rom_total, door_total and "
          "local_logons_counted");
      break;
    case HistoryFault::kNotADate:
      words.Append("member \"date\" is not a calendar date YYYY-MM-DD");
      break;
    case HistoryFault::kNotAnInteger:
      AppendQuotedMember(words, fault);
      words.Append(" is not an integer without sign, leading zero, fraction or exponent");
      break;
    case HistoryFault::kBelowZero:
      AppendQuotedMember(words, fault);
      words.Append(" is below 0");
      break;
    case HistoryFault::kTooLarge:
      AppendQuotedMember(words, fault);
      words.Append(" is above 9223372036854775807");
      break;
    case HistoryFault::kNotTrueOrFalse:
      words.Append("member \"local_logons_counted\" is not true or false");
      break;
    case HistoryFault::kCountsNotAList:
      words.Append("member \"counts\" is not a list of 84 counts");
      break;
    case HistoryFault::kTooFewCounts:
      words.Append("member \"counts\" holds ");
      AppendDecimal(words, fault.count);
      words.Append(" counts, not 84");
      break;
    case HistoryFault::kTooManyCounts:
      words.Append("member \"counts\" holds more than 84 counts");
      break;
    case HistoryFault::kDateNotAfter:
      words.Append("the date is not after line ");
      AppendDecimal(words, line - 1);
      words.Append("'s");
      break;
  }
  return words;
}

}  // namespace vantor
