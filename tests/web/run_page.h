// The facts of a run's web page, taken from the figures of `vantor --json`
// on a board whose bulletins are written and the Colour files its report
// names: how the benchmark times the report layer's writers on a real
// board, apart from the run that writes the page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "json_parser.h"
#include "report/web_page.h"
#include "whole_files.h"

namespace vantor::test {

struct RunPage {
  std::unique_ptr<WebPageFacts> facts = std::make_unique<WebPageFacts>();
  // The bulletins' Colour bytes, which the facts view, in kind order.
  std::vector<std::string> bulletins;
};

// The facts of the page from the answer of `vantor --json`, whose
// bulletins are read from the Colour files it names (those of a kind named
// NONE are left out). The page shows those, then `moreBulletins`. Nothing,
// with the reason in `*why`, when the report is not of that form or a file
// cannot be read.
inline std::optional<RunPage> RunPageOf(const std::string& jsonReport, std::string* why,
                                        const std::vector<std::string>& moreBulletins = {}) {
  std::optional<JsonValue> report = ParseJson(jsonReport, why);
  if (!report) return std::nullopt;
  const JsonValue* date = report->Find("date");
  const JsonValue* board = report->Find("board");
  const JsonValue* events = report->Find("events");
  const JsonValue* bulletins = report->Find("bulletins");
  if (!date || !board || !events || !bulletins || events->elements.size() != kKeywordCount) {
    *why = "not a report of vantor --json: " + jsonReport.substr(0, 200);
    return std::nullopt;
  }
  RunPage page;
  WebPageFacts& facts = *page.facts;
  facts.dateStamp.Assign(date->string);
  char name[ByteString::kCapacity];
  std::size_t length = 0;
  if (!Cp437FromUtf8(board->string, name, sizeof name, &length)) {
    *why = "the board's name is not CP437 text: " + board->string;
    return std::nullopt;
  }
  facts.boardName.Assign(std::string_view(name, length));
  RunStatisticsRecord& figures = facts.statistics;
  figures.linesScanned = report->Find("lines")->Integer();
  for (const JsonValue& event : events->elements) {
    figures.counters[event.Find("number")->Integer()] = event.Find("count")->Integer();
  }
  figures.cdRomTotal = report->Find("cd_rom_total")->Integer();
  figures.doorTotal = report->Find("door_total")->Integer();
  for (const JsonMember& kind : bulletins->members) {
    if (kind.second.kind == JsonValue::kNull) continue;
    std::string path = kind.second.Find("colour")->string;
    if (!FileExists(path)) {
      *why = "no bulletin " + path;
      return std::nullopt;
    }
    page.bulletins.push_back(ReadWholeFile(path));
  }
  page.bulletins.insert(page.bulletins.end(), moreBulletins.begin(), moreBulletins.end());
  if (page.bulletins.size() > static_cast<std::size_t>(kWebPageBulletins)) {
    *why = "more bulletins than a page shows";
    return std::nullopt;
  }
  for (const std::string& bulletin : page.bulletins) {
    facts.bulletins[facts.bulletinCount++] = bulletin;
  }
  return page;
}

}  // namespace vantor::test
