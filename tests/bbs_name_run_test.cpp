// The board's name as an operator's shell gives it to build/vantor in
// VANTOR_BBS_NAME: shown in every bulletin, or refused before anything is
// read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

const std::string kBullet = "\xE2\x96\xA0";

TEST(BbsNameRun, NameShowsInEveryBulletinOrEndsTheRunBeforeTheBanner) {
  const std::string notValid = " " + kBullet + " Sorry... VANTOR_BBS_NAME Is Not Valid";
  const struct {
    const char* what;
    std::string value;
    int exitCode;
    std::string field;  // the 30 columns of the name in the bulletins
  } cases[] = {
      {"a name", "Caf\u00E9 Ol\u00E9 BBS", 0, "Caf\x82 Ol\x82 BBS" + std::string(18, ' ')},
      {"empty", "", 0, std::string(30, ' ')},
      {"31 characters", std::string(31, 'N'), 1, ""},
      {"decomposed accent", "Cafe\u0301", 1, ""},
      {"a control byte", "Caf\x1B[31m", 1, ""},
      {"not UTF-8", "Caf\xE9", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("bbs-name");
    Snapshot before = TakeSnapshot(board.root);
    ChildRun run = RunOn(board);
    run.environment.emplace_back("VANTOR_BBS_NAME", c.value);
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    if (c.exitCode != 0) {
      EXPECT_EQ(DumpRows(result.output), std::vector<std::string>{notValid});
      EXPECT_EQ(TakeSnapshot(board.root), before);
      continue;
    }
    for (const std::string& name : kNormalBulletins) {
      bool plain = name.ends_with(".BBS");
      std::string shown = plain ? "FOR:  " + c.field + std::string(12, ' ')
                                : "FOR:  \x1B[0;1m" + c.field + "\x1B[0;1;34m";
      EXPECT_NE(ReadWholeFile(board.text + "/" + name).find(shown), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace vantor::test
