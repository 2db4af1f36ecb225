// What a failed run tells the operator on standard error: one line that
// names what was being done, the file as an absolute path and the reason,
// beside the screen's own message, which stays as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "board_world.h"

namespace vantor::test {
namespace {

// Runs the program on scratch boards that each have something wrong, then compares the exit code,
// the screen text and standard error with what is expected. In the main table a case carries a
// function that damages the board on disk or alters the child's arguments or environment, so it
// has to act after the board and the run are made and before the program starts. The later tests
// cover a link of a foreign owner, a run without failure, and directory names holding terminal
// controls, whose output is scanned character by character for anything left raw.
struct ErrorLineCase {
  const char* what;
  std::function<void(Board&, ChildRun&)> prepare;
  // Where the screen shows a runtime error, this is its number: 15 for 015, 100 for 100. The other
  // failures in the table end with 1. The reason text alone does not settle the code: "No such
  // file or directory" goes with 2 for a missing Callers.Log but with 3 when a directory on the
  // way is missing.
  int exitCode;
  std::string shown;  // the screen's own message, unchanged
  // The line, "@" standing for the board's start directory.
  std::string line;
};

// Replaces the value in place if the name is already listed, so that the list does not come to
// hold the same name twice with two values.
void SetEnvironment(ChildRun& run, const std::string& name, const std::string& value) {
  for (auto& [entry, setting] : run.environment) {
    if (entry == name) {
      setting = value;
      return;
    }
  }
  run.environment.emplace_back(name, value);
}

// An undamaged board runs through with exit code 0, so the failure comes from what the case
// changes. A doubled backslash in an expected line is one visible backslash: \\x1B stands for the
// four characters the program prints, not for the control byte.
const ErrorLineCase kCases[] = {
    {"VANTOR.CFG missing",
     [](Board& board, ChildRun&) { std::remove((board.root + "/VANTOR.CFG").c_str()); }, 1,
     "Sorry... VANTOR.CFG Was Not Found",
     "vantor: VANTOR.CFG not found in @: No such file or directory"},
    {"an empty name in VANTOR.CFG",
     [](Board& board, ChildRun&) {
       WriteWholeFile(board.root + "/VANTOR.CFG", "Y\r\nMODEM\r\n\r\nMESSAGE\r\nDOOR\r\n");
     },
     1, "Sorry... VANTOR.CFG Line 3 Is Empty", "vantor: cannot use @/VANTOR.CFG: line 3 is empty"},
    {"a control byte in a name of VANTOR.CFG",
     [](Board& board, ChildRun&) {
       // The explicit length keeps the zero byte and what follows it; built from the bare literal,
       // the string would end after MESS, at 23 bytes. The lines add up to 3 + 7 + 9 + 10 + 6 =
       // 35, so a change to the text needs a new count.
       WriteWholeFile(board.root + "/VANTOR.CFG",
                      std::string("Y\r\nMODEM\r\nGENERAL\r\nMESS\0AGE\r\nDOOR\r\n", 35));
     },
     1, "Sorry... VANTOR.CFG Line 4 Is Not Valid",
     "vantor: cannot use @/VANTOR.CFG: line 4 holds a control character"},
    {"a parameter error",
     [](Board&, ChildRun& run) {
       run.arguments = {"a", "b", "c"};
     },
     1, "Too Many Paramaters",
     "vantor: cannot take the command line: too many parameters (see vantor --help)"},
    {"words of two dashes the program does not know",
     [](Board&, ChildRun& run) {
       // The expected line lists the two words that begin with dashes and leaves out One. The
       // escape byte in the last word has to come back as visible text.
       run.arguments = {"--x", "One", "--y\x1b[2J"};
     },
     1, "Wrong Paramaters",
     "vantor: cannot take the command line: wrong parameters: --x --y\\x1B[2J (see vantor "
     "--help)"},
    {"VANTOR_DRIVES malformed",
     [](Board&, ChildRun& run) { SetEnvironment(run, "VANTOR_DRIVES", "C:/srv"); }, 1,
     "Sorry... VANTOR_DRIVES Is Not Valid",
     "vantor: VANTOR_DRIVES is not valid: the entry \"C:/srv\" is not LETTER=DIRECTORY"},
    {"VANTOR_BBS_NAME not valid",
     [](Board&, ChildRun& run) { SetEnvironment(run, "VANTOR_BBS_NAME", "\x1b[2J"); }, 1,
     "Sorry... VANTOR_BBS_NAME Is Not Valid",
     "vantor: VANTOR_BBS_NAME is not valid: character 1 '\\x1B' stands for a control code"},
    {"SFPATH names a drive no table maps",
     [](Board&, ChildRun& run) { SetEnvironment(run, "SFPATH", "Q:\\BOARD"); }, 15,
     "Runtime error 015 at 1300:0020.",
     "vantor: cannot change to the drive of SFPATH: drive Q: is mapped neither by VANTOR_DRIVES "
     "nor by the drive table @/.wine/dosdevices"},
    {"a VANTOR_DRIVES entry whose directory does not exist",
     [](Board& board, ChildRun& run) {
       SetEnvironment(run, "VANTOR_DRIVES", "Q=" + board.root + "/gone");
       // The missing directory is reported when the run changes to the drive of SFPATH, so SFPATH
       // has to name the same letter as the entry.
       SetEnvironment(run, "SFPATH", "Q:\\BOARD");
     },
     15, "Runtime error 015 at 1300:0020.",
     "vantor: cannot change to the drive of SFPATH: the directory of the VANTOR_DRIVES entry "
     "Q=@/gone does not exist"},
    {"a callers log that is a device",
     [](Board& board, ChildRun&) {
       std::string log = board.logs + "/Callers.Log";
       // symlink fails if the name already exists, so the board's log has to go first. A failed
       // ASSERT here leaves just this lambda; the loop would still run the program and check the
       // case.
       std::remove(log.c_str());
       ASSERT_EQ(symlink("/dev/null", log.c_str()), 0);
     },
     5, "Runtime error 005 at 2200:0010.",
     "vantor: cannot open the callers log @/LOGS/Callers.Log: not a regular file, nor a FIFO of "
     "the run's user"},
    {"a bulletin made read-only",
     [](Board& board, ChildRun&) {
       WriteWholeFile(board.text + "/MODEM.BBS", "kept");
       // The mode changes after the content is written, since an ordinary user could not open a
       // 0444 file for writing. The case is not skipped for root, whom permission bits do not
       // stop, so the refusal is expected from the missing write bit itself.
       chmod((board.text + "/MODEM.BBS").c_str(), 0444);
     },
     5, "Runtime error 005 at 3200:0010.",
     "vantor: cannot replace @/TEXT/MODEM.BBS: the file is made read-only (no write bit)"},
    {"SFPATH names a missing directory",
     [](Board& board, ChildRun& run) { SetEnvironment(run, "SFPATH", board.root + "/gone"); }, 3,
     "Runtime error 003 at 1300:0030.",
     "vantor: cannot change to the directory @/gone: No such file or directory"},
    {"SFPATH names a file",
     [](Board& board, ChildRun& run) { SetEnvironment(run, "SFPATH", board.host + "/SFNODE.DAT"); },
     3, "Runtime error 003 at 1300:0030.",
     "vantor: cannot change to the directory @/host/SFNODE.DAT: Not a directory"},
    {"a log directory text past its room",
     [](Board& board, ChildRun&) {
       // 30 characters in a room of 28: the text directory's length byte
       // (5, for TEXT\) and its first character are its last two; the line
       // shows the control byte escaped.
       std::string record = NodeRecord(std::string(28, 'L'), "TEXT\\");
       // With the length at index 18, the text covers 19 to 48: the 28 letters up to 46, the byte
       // 5 at 47 and the T at 48. It does not end in a backslash, so the expected path runs
       // straight on into Callers.Log.
       record[18] = 30;
       WriteWholeFile(board.host + "/SFNODE.DAT", record);
     },
     3, "Runtime error 003 at 2200:0010.",
     "vantor: cannot open the callers log @/" + std::string(28, 'L') +
         "\\x05TCallers.Log: No such file or directory"},
    {"SFNODE.DAT missing",
     [](Board& board, ChildRun&) { std::remove((board.host + "/SFNODE.DAT").c_str()); }, 1,
     "Sorry... SFNODE.DAT Was Not Found",
     "vantor: SFNODE.DAT not found in @/host: No such file or directory"},
    {"SFNODE.DAT shorter than a record",
     [](Board& board, ChildRun&) { WriteWholeFile(board.host + "/SFNODE.DAT", "short"); }, 100,
     "Runtime error 100 at 1300:0050.",
     "vantor: cannot read the first record of @/host/SFNODE.DAT: the file is shorter than 512 "
     "bytes"},
    {"Callers.Log missing",
     [](Board& board, ChildRun&) { std::remove((board.logs + "/Callers.Log").c_str()); }, 2,
     "Runtime error 002 at 2200:0010.",
     "vantor: cannot open the callers log @/LOGS/Callers.Log: No such file or directory"},
    {"the text directory missing",
     [](Board& board, ChildRun&) { std::filesystem::remove_all(board.text); }, 3,
     "Runtime error 003 at 3200:0010.",
     "vantor: cannot replace @/TEXT/MODEM.BBS: No such file or directory"},
    {"a directory in place of a bulletin, under another letter case",
     [](Board& board, ChildRun&) {
       // The expected line spells the name as it stands on disk, in lower case.
       std::filesystem::create_directory(board.text + "/general.clr");
     },
     5, "Runtime error 005 at 3300:0040.",
     "vantor: cannot replace @/TEXT/general.clr: Is a directory"},
};

TEST(ErrorLines, EveryFailureNamesItsFileAndItsReason) {
  for (const ErrorLineCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new board for each case keeps the damage of one from reaching the next.
    Board board = MakeBoard("error-lines");
    ChildRun run = RunOn(board);
    c.prepare(board, run);
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
    std::string line = c.line;
    // The search starts again from the front after each replacement, so it ends only if the
    // board's root holds no "@" itself.
    for (std::size_t at; (at = line.find('@')) != std::string::npos;)
      line.replace(at, 1, board.root);
    // Compares the whole of standard error, so a second line or a missing line end fails too,
    // while the screen text above is only searched for.
    EXPECT_EQ(result.errors, line + "\n");
  }
}

// A link is named as the link, with the reason the run refused it.
TEST(ErrorLines, ALinkOfAnotherAccountIsNamedAsTheLink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
  Board board = MakeBoard("error-lines-link");
  std::string link = board.text + "/MODEM.BBS";
  // symlink does not look at its target, so nothing has to exist under that name.
  ASSERT_EQ(symlink((board.root + "/elsewhere").c_str(), link.c_str()), 0);
  // lchown changes the owner of the link itself; chown would follow it to the target.
  ASSERT_EQ(lchown(link.c_str(), 3000, 2000), 0);
  ChildResult result = RunVantor(RunOn(board));
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.errors,
            "vantor: cannot replace " + link + ": a symbolic link owned by another account\n");
}

// A run that goes through says nothing on standard error.
TEST(ErrorLines, AFullRunWritesNoLine) {
  Board board = MakeBoard("error-lines-none");
  ChildResult result = RunVantor(RunOn(board));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, "");
}

// What of `text` could steer a terminal if it reached one raw: a control
// byte but the line end, a byte that is not part of valid UTF-8, a C1
// control or a bidirectional or invisible formatting control; empty when
// nothing does.
std::string SteeringPart(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    // Takes the length from the lead byte alone: C2 gives 2, E2 gives 3, F0 gives 4. Bytes from 80
    // to C1 also get 2 here, but are turned away below before they are decoded.
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    std::string_view piece = text.substr(at, length);
    bool control = byte < 0x80 && ((byte < 0x20 && byte != '\n') || byte == 0x7F);
    // 80 to BF can only continue a character, C0 and C1 could only begin overlong forms, and
    // anything above F4 would lie past U+10FFFF. So C0 AF is returned here, as is a lone 9B.
    if (control || (byte >= 0x80 && (byte < 0xC2 || byte > 0xF4))) return std::string(piece);
    // substr cuts the piece short at the end of the text, so a character broken off there is
    // caught by the size test before its missing bytes are read.
    for (std::size_t i = 1; i < length; ++i)
      if (i >= piece.size() || (static_cast<unsigned char>(piece[i]) & 0xC0) != 0x80)
        return std::string(piece);
    // For E2 80 AE the lead leaves 2, then 2 << 6 | 0 = 80 and 80 << 6 | 2E = 202E, the
    // right-to-left override. A one-byte character is masked to at most 7, which is not its code
    // but falls in none of the ranges below.
    char32_t code = byte & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (piece[i] & 0x3F);
    if ((code >= 0x80 && code <= 0x9F) || code == 0x061C || (code >= 0x200B && code <= 0x200F) ||
        (code >= 0x202A && code <= 0x202E) || (code >= 0x2060 && code <= 0x2069) || code == 0xFEFF)
      return std::string(piece);
    at += length;
  }
  return "";
}

// A text directory in the node record of names that would steer the
// operator's terminal: the failure's line on standard error and the report
// of --check show them escaped, byte for byte, and nothing raw.
TEST(ErrorLines, OutsideTextCannotSteerTheTerminal) {
  const struct {
    const char* what;
    // The literals are split after a byte such as \x9B because a hex escape takes in every hex
    // digit that follows, and the 3 and 1 of 31m would become part of it.
    std::string directory;  // as the node record holds it, without its last backslash
    std::string shown;
  } kCases[] = {
      {"CSI as a byte",
       "T\x9B"
       "31m",
       "T\\x9B31m"},
      {"CSI as a character",
       "T\xC2\x9B"
       "31m",
       "T\\u{009B}31m"},
      {"a clipboard write by OSC and ST",
       "T\xC2\x9D"
       "52;c;aGk=\xC2\x9C",
       "T\\u{009D}52;c;aGk=\\u{009C}"},
      {"right-to-left override",
       "T\xE2\x80\xAE"
       "txt",
       "T\\u{202E}txt"},
      {"an overlong form", "T\xC0\xAF", "T\\xC0\\xAF"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    BoardSetup setup;
    setup.textDirectory = c.directory + "\\";
    Board board = MakeBoard("error-lines-steering", setup);
    // Built from the escaped form, so this is the text the operator reads and not a path that
    // could be opened.
    std::string path = board.root + "/" + c.shown + "/MODEM.BBS";
    std::string line = "vantor: cannot replace " + path + ": No such file or directory";

    ChildResult run = RunVantor(RunOn(board));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors, line + "\n");

    // The check on the same board has to give the same exit code and the same line as the real
    // run.
    ChildResult check = RunVantor(RunOn(board, {"--check"}));
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_EQ(check.errors, line + "\n");
    EXPECT_NE(check.output.find("modem plain:    " + path + ": cannot be written: "),
              std::string::npos)
        << check.output;
    // The report also closes with that line on standard output; the leading line end makes sure it
    // stands on a line of its own.
    EXPECT_TRUE(check.output.ends_with("\n" + line + "\n")) << check.output;
    // Line ends pass the scan but a carriage return or a tab would not, so these texts have to do
    // without both.
    for (const std::string* text : {&run.errors, &check.errors, &check.output})
      EXPECT_EQ(SteeringPart(*text), "") << *text;
  }
}

}  // namespace
}  // namespace vantor::test
