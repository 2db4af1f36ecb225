/*
 * Checks the text dump against a table of small screens: for each case the cells are filled by
 * hand, the dump goes into a captured sink, and the bytes are compared with the expected text.
 */
#include "platform/screen_dump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "captured_output.h"

namespace vantor::platform {
namespace {

// Column and row count from 1, as ScreenModel::At does.
struct Placed {
  int column;
  int row;
  std::string bytes;
};

TEST(ScreenDump, PrintsRowsUpToTheLastShownOneWithoutTrailingBlanks) {
  struct Row {
    const char* name;
    std::vector<Placed> text;
    const char* expected;
  };
  const Row kRows[] = {
      {"blank screen", {}, ""},
      {"one row", {{1, 1, "Hi"}}, "Hi\n"},
      {"blank rows above kept", {{2, 3, "X"}}, "\n\n X\n"},
      {"trailing blanks trimmed", {{1, 1, "A  "}, {1, 2, "B"}}, "A\nB\n"},
      {"byte 0 shows as blank", {{1, 1, std::string("C\0\0", 3)}}, "C\n"},
      {"CP437 as UTF-8", {{1, 1, "\xD5\xCD\xB8"}, {2, 2, "\xFE"}}, "\u2552\u2550\u2555\n \u25A0\n"},
      {"bottom right corner",
       {{80, 25, "Z"}},
       "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
       "                                                                               Z\n"},
  };
  auto screen = std::make_unique<ScreenModel>();
  for (const Row& row : kRows) {
    *screen = ScreenModel{};
    ModelClear(*screen);
    for (const Placed& placed : row.text) {
      screen->cursorColumn = placed.column;
      screen->cursorRow = placed.row;
      // Runs by size, not to a terminator, so the two zero bytes after "C" reach their cells as
      // well.
      for (std::size_t i = 0; i < placed.bytes.size(); ++i) {
        // The cells array counts from 0: {80, 25, "Z"} lands in cells[24][79].
        screen->cells[placed.row - 1][placed.column - 1 + i].character = placed.bytes[i];
      }
    }
    test::CapturedOutput output;
    RenderScreenDump(*screen, output.Sink());
    EXPECT_EQ(output.Take(), row.expected) << row.name;
  }
}

}  // namespace
}  // namespace vantor::platform
