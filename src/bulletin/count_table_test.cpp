// The manual page's table of the 84 counts gives, for each in its order,
// the keyword the scan looks for and the bulletin and row label that show
// its counter, as the keyword rows and the bulletins' body rows have them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bulletin/bulletin_writers.h"
#include "log/keywords.h"
#include "settings/bulletin_kind.h"

namespace vantor::test {
namespace {

struct Shown {
  std::string bulletin;  // the kind's report name
  std::string label;     // the row's label before the field, without its colon
};

// "   Total Calls: " gives "Total Calls"; "Lakota Exp Used : " gives
// "Lakota Exp Used".
std::string LabelOf(std::string_view text) {
  std::string label(text);
  auto trim = [&label] {
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
  };
  trim();
  if (!label.empty() && label.back() == ':') label.pop_back();
  trim();
  return label;
}

// Where the bodies show a field: the kind and the text piece last before it.
Shown ShownAt(PieceKind field, int event) {
  for (const BulletinKindRow& kind : kBulletinKinds) {
    for (const BulletinRow& row : WriterOf(kind.kind).body()) {
      std::string_view label;
      for (std::size_t i = 0; i < row.count; ++i) {
        const Piece& piece = row.pieces[i];
        if (piece.kind == PieceKind::kText) label = piece.text;
        if (piece.kind == field && (field != PieceKind::kCounter || piece.index == event))
          return {std::string(kind.reportName), LabelOf(label)};
      }
    }
  }
  return {};
}

// The CD-ROM requests are shown only in their total.
Shown ExpectedShown(const EventRow& row) {
  if (row.group == EventGroup::CdRomRequest) return ShownAt(PieceKind::kCdRomTotal, 0);
  return ShownAt(PieceKind::kCounter, NumberOf(row.event));
}

// The page writes a backslash as \e and a minus as \-.
std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'e' || text[i + 1] == '-')) {
      plain += text[i + 1] == 'e' ? '\\' : '-';
      ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

TEST(CountTable, TheManualPageGivesEveryKeywordAndTheRowThatShowsIt) {
  std::ifstream page(VANTOR_SOURCE_DIR "/docs/vantor.1");
  ASSERT_TRUE(page) << "docs/vantor.1";
  // NUMBER <tab> "KEYWORD" <tab> BULLETIN <tab> LABEL
  const std::regex tableRow(R"re(^([0-9]+)\t"([^"]*)"\t([a-z]+)\t(.*)$)re");
  std::vector<std::smatch> rows;
  std::vector<std::string> lines;
  for (std::string line; std::getline(page, line);) lines.push_back(line);
  for (const std::string& line : lines) {
    std::smatch match;
    if (std::regex_match(line, match, tableRow)) rows.push_back(match);
  }
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kKeywordCount));
  for (int k = 1; k <= kKeywordCount; ++k) {
    const EventRow& expected = kEventRows[k - 1];
    const std::smatch& row = rows[static_cast<std::size_t>(k - 1)];
    Shown shown = ExpectedShown(expected);
    SCOPED_TRACE(::testing::Message()
                 << "count " << k << ", as the page should give it: " << k << "\\t\""
                 << expected.keyword << "\"\\t" << shown.bulletin << "\\t" << shown.label);
    ASSERT_FALSE(shown.label.empty()) << "no bulletin row shows it";
    EXPECT_EQ(std::stoi(row[1].str()), k);
    EXPECT_EQ(Unescaped(row[2].str()), expected.keyword);
    EXPECT_EQ(row[3].str(), shown.bulletin);
    EXPECT_EQ(Unescaped(row[4].str()), shown.label);
  }
}

}  // namespace
}  // namespace vantor::test
