/*
 * Tests WriteCheckReport on facts filled by hand, so no file, lock or log is touched. ReadyFacts
 * gives a board without failures or warnings; one test compares its whole report, and two tables
 * of cases each change a fresh copy and hand it to ExpectCase. ExpectCase looks for whole lines in
 * their order and for parts that must be absent. The last test fills the texts with control bytes
 * and broken UTF-8 and checks the report character by character.
 */
#include "report/check_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "report/utf8_text.h"

namespace vantor {
namespace {

using enum BulletinKind;

// The configured name is made equal to the file's name, which keeps WriteCaseWarning silent; a
// case that wants that warning changes configuredName afterwards. The reason stays as it was, so a
// case with a refusal sets it itself.
void SetBulletinFile(CheckedBulletinFile& checked, std::string_view name, WriteVerdict verdict,
                     std::int64_t size) {
  checked.file.directory.Assign("/srv/board/TEXT/");
  checked.file.name.Assign(name);
  checked.configuredName.Assign(name);
  checked.verdict = verdict;
  checked.size = size;
}

CheckedFile Found(std::string_view path, std::int64_t size) {
  CheckedFile file;
  file.state = FileState::kFound;
  file.path.Assign(path);
  file.size = size;
  return file;
}

// A board that a run could write: every file found, one bulletin to
// replace and one to create of each kind, the doors named NONE.
std::unique_ptr<CheckFacts> ReadyFacts() {
  // The fields not set here matter too: logCtrlZAt stays -1, space.known and history.kept stay
  // false and the outputs stay kNotTried, so none of them brings a line or a warning.
  auto facts = std::make_unique<CheckFacts>();
  facts->configFile = Found("/home/bbs/VANTOR.CFG", 31);
  facts->nodeFile = Found("/srv/board/SFNODE.DAT", 4096);
  facts->nodeRecordRead = true;
  // Five characters, far below the 28 at which the log directory warning starts.
  facts->logDirectoryText.Assign("LOGS\\");
  // A size of 1 brings out the singular "1 byte", beside the plural of the other files.
  facts->callersLog = Found("/srv/board/LOGS/CALLERS.LOG", 1);
  facts->scanned = true;
  facts->statistics.linesScanned = 3967;
  facts->statistics.CountOf(Event::Caller) = 3967;
  facts->statistics.cdRomTotal = 52;
  facts->statistics.doorTotal = 1234;
  facts->statistics.mostUsedDoor = 'K';
  // Already UTF-8, unlike the bulletin names: é is the two bytes C3 A9 here and the single CP437
  // byte 82 in the names below.
  facts->boardName.Assign("Caf\xC3\xA9 Ol\xC3\xA9 BBS");
  ByKind<CheckedBulletin>& bulletins = facts->bulletins;
  SetBulletinFile(bulletins[ModemConnection].plain, "MODEM.BBS", WriteVerdict::kReplace, 2345);
  SetBulletinFile(bulletins[ModemConnection].colour, "MODEM.CLR", WriteVerdict::kCreate, 0);
  // The report has to show 0x82 as é. The N after it is no hexadecimal digit, so the escape ends
  // where it should.
  SetBulletinFile(bulletins[GeneralInformation].plain, "G\x82N.BBS", WriteVerdict::kCreate, 0);
  SetBulletinFile(bulletins[GeneralInformation].colour, "G\x82N.CLR", WriteVerdict::kCreate, 0);
  SetBulletinFile(bulletins[MessageInformation].plain, "MESSAGE.BBS", WriteVerdict::kReplace, 1);
  // An earlier file of 0 bytes is still replaced, and its size is shown as "0 bytes".
  SetBulletinFile(bulletins[MessageInformation].colour, "MESSAGE.CLR", WriteVerdict::kReplace, 0);
  // The two files of this kind stay kNotTried, so there is no warning that a NONE file will be
  // erased.
  bulletins[DoorUsage].none = true;
  facts->lock = LockState::kFree;
  facts->lockDirectory.Assign("/srv/board/TEXT/");
  return facts;
}

// Compares the whole text, so a line added, moved or reworded fails here, and so does a shift of
// the label column: "lock:" is followed by 11 blanks, "general colour:" by one, both reaching
// column 16. The 333228 calculations are 84 times the 3967 lines.
TEST(CheckReport, AReadyBoardIsOneFactALineAndEndsReady) {
  // The view points into the process-wide buffer and not into the temporary facts, so their end
  // does not harm it.
  EXPECT_EQ(WriteCheckReport(*ReadyFacts()),
            "VANTOR.CFG:     /home/bbs/VANTOR.CFG (31 bytes)\n"
            "SFNODE.DAT:     /srv/board/SFNODE.DAT (4096 bytes)\n"
            "callers log:    /srv/board/LOGS/CALLERS.LOG (1 byte)\n"
            "board:          Caf\u00E9 Ol\u00E9 BBS\n"
            "modem plain:    /srv/board/TEXT/MODEM.BBS (2345 bytes): can be replaced\n"
            "modem colour:   /srv/board/TEXT/MODEM.CLR: can be created\n"
            "general plain:  /srv/board/TEXT/G\u00E9N.BBS: can be created\n"
            "general colour: /srv/board/TEXT/G\u00E9N.CLR: can be created\n"
            "message plain:  /srv/board/TEXT/MESSAGE.BBS (1 byte): can be replaced\n"
            "message colour: /srv/board/TEXT/MESSAGE.CLR (0 bytes): can be replaced\n"
            "doors:          NONE: not written\n"
            "lock:           /srv/board/TEXT/: free\n"
            "lines:          3967\n"
            "calculations:   333228\n"
            "total calls:    3967\n"
            "CD-ROM total:   52\n"
            "door total:     1234\n"
            "most-used door: K\n"
            "vantor: ready\n");
}

// One change to a ready board and what the report then shows. Other lines may stand between the
// wanted ones. The wanted lines are owned strings because one of them is built at run time from 40
// letters; the absent parts are views of literals.
struct Case {
  const char* name;
  std::function<void(CheckFacts&)> change;
  std::vector<std::string> lines;        // lines the report holds, in order
  std::vector<std::string_view> absent;  // parts of lines it must not hold
};

// Gives views into the text, which has to outlive them. The LF ends a line rather than parting
// two, so "a\nb\n" gives two lines and no empty third; a last piece without an LF is still given.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

void ExpectCase(const Case& test) {
  std::unique_ptr<CheckFacts> facts = ReadyFacts();
  test.change(*facts);
  // Copied out of the shared buffer, which the next WriteCheckReport overwrites. The views in
  // lines point into this copy.
  std::string report(WriteCheckReport(*facts));
  // Has to stop the case here, since back() of an empty string is undefined. It leaves only this
  // function, so the remaining cases still run.
  ASSERT_FALSE(report.empty()) << test.name;
  EXPECT_EQ(report.back(), '\n') << test.name;
  std::vector<std::string_view> lines = LinesOf(report);
  std::size_t from = 0;
  // Each search starts after the line found before, which is what checks the order. When a line is
  // not found, from ends up past the last line, so the wanted lines after it are reported as well;
  // the first message is the one to read.
  for (const std::string& wanted : test.lines) {
    std::size_t i = from;
    while (i < lines.size() && lines[i] != wanted) ++i;
    EXPECT_LT(i, lines.size()) << test.name << ": no line \"" << wanted << "\" after line " << from
                               << " in\n"
                               << report;
    from = i + 1;
  }
  for (std::string_view part : test.absent) {
    // Searches the whole report for a part of a line, so "plain:" rules out the plain line of each
    // bulletin kind at once.
    EXPECT_EQ(report.find(part), std::string::npos) << test.name << ": \"" << part << "\" in\n"
                                                    << report;
  }
}

// In the cases that set failure, the last line must be those words and "vantor: ready" must be
// gone. The held lock sets no failure: a run would wait for it, so that report still ends ready.
TEST(CheckReport, AFailingRunEndsWithTheWordsOfItsErrorLineAndShowsHowFarItGot) {
  const Case kCases[] = {
      {"missing log",
       [](CheckFacts& facts) {
         // The size of 1 from ReadyFacts stays in place, yet the line must say "not found" without
         // it.
         facts.callersLog.state = FileState::kMissing;
         // The figures are still filled; this flag alone keeps "lines:" and the rest out of the
         // report.
         facts.scanned = false;
         // Puts each file back to kNotTried, as in a check that ended before the bulletins, and
         // clears the NONE of the doors as well.
         for (CheckedBulletin& bulletin : facts.bulletins) bulletin = CheckedBulletin();
         facts.lock = LockState::kNotTried;
         facts.failure.Assign(
             "vantor: cannot open /srv/board/LOGS/CALLERS.LOG: No such file or directory");
       },
       {"callers log:    /srv/board/LOGS/CALLERS.LOG: not found",
        "vantor: cannot open /srv/board/LOGS/CALLERS.LOG: No such file or directory"},
       {"vantor: ready", "lines:", "plain:", "lock:"}},
      {"text directory that the user may not write",
       [](CheckFacts& facts) {
         // Only one file is refused. The colour file's line and the figures are still wanted,
         // since a failure does not cut the report short; the earlier size of 2345 is not shown
         // beside a refusal.
         CheckedBulletinFile& plain = facts.bulletins[ModemConnection].plain;
         plain.verdict = WriteVerdict::kRefused;
         plain.reason.Assign("Permission denied");
         facts.failure.Assign(
             "vantor: cannot replace /srv/board/TEXT/MODEM.BBS: Permission denied");
       },
       {"modem plain:    /srv/board/TEXT/MODEM.BBS: cannot be written: Permission denied",
        "modem colour:   /srv/board/TEXT/MODEM.CLR: can be created", "lines:          3967",
        "vantor: cannot replace /srv/board/TEXT/MODEM.BBS: Permission denied"},
       {"vantor: ready"}},
      {"a link of another account",
       [](CheckFacts& facts) {
         CheckedBulletinFile& colour = facts.bulletins[MessageInformation].colour;
         colour.verdict = WriteVerdict::kRefused;
         colour.reason.Assign("a link of another account");
         facts.failure.Assign(
             "vantor: cannot replace /srv/board/TEXT/MESSAGE.CLR: a link of another account");
       },
       {"message colour: /srv/board/TEXT/MESSAGE.CLR: cannot be written: a link of another account",
        "vantor: cannot replace /srv/board/TEXT/MESSAGE.CLR: a link of another account"},
       {"vantor: ready"}},
      {"unmapped drive",
       [](CheckFacts& facts) {
         // The check ended before the node record, so each fact after VANTOR.CFG is taken back by
         // hand.
         facts.nodeRecordRead = false;
         facts.nodeFile.state = FileState::kNotReached;
         facts.callersLog.state = FileState::kNotReached;
         facts.scanned = false;
         // Clears DoorUsage.none too, without which the "doors" line would still say NONE.
         for (CheckedBulletin& bulletin : facts.bulletins) bulletin = CheckedBulletin();
         facts.lock = LockState::kNotTried;
         facts.failure.Assign("vantor: cannot change to drive X: no drive table maps it");
       },
       {"VANTOR.CFG:     /home/bbs/VANTOR.CFG (31 bytes)",
        "vantor: cannot change to drive X: no drive table maps it"},
       {"SFNODE.DAT", "callers log", "vantor: ready", "NONE"}},
      {"lock held by another run",
       [](CheckFacts& facts) { facts.lock = LockState::kHeld; },
       {"lock:           /srv/board/TEXT/: held by another process; a run waits for it",
        "vantor: ready"},
       {}},
  };
  for (const Case& test : kCases) ExpectCase(test);
}

TEST(CheckReport, WarnsOfWhatIsNoFailureYetSurprisesOnABoard) {
  const Case kCases[] = {
      {"no warning on a ready board", [](CheckFacts&) {}, {"vantor: ready"}, {"warning"}},
      {"log directory text of 27 characters",
       [](CheckFacts& facts) { facts.logDirectoryText.Assign("C:\\SF\\LOGS\\ABCDEFGHIJKLMNOP"); },
       {"vantor: ready"},
       {"warning"}},
      {"log directory text of 28 characters",
       [](CheckFacts& facts) { facts.logDirectoryText.Assign("C:\\SF\\LOGS\\ABCDEFGHIJKLMNOPQ"); },
       {"warning: the log directory text C:\\\\SF\\\\LOGS\\\\ABCDEFGHIJKLMNOPQ of SFNODE.DAT takes "
        "28 "
        "characters of its room of 28: a longer one would run into the text directory's field",
        "vantor: ready"},
       {}},
      {"log directory text past its room",
       [](CheckFacts& facts) { facts.logDirectoryText.Assign(std::string(40, 'L')); },
       {"warning: the log directory text " + std::string(40, 'L') +
            " of SFNODE.DAT takes 40 characters of its room of 28: it runs into the text "
            "directory's field",
        "vantor: ready"},
       {}},
      {"empty callers log",
       [](CheckFacts& facts) {
         facts.callersLog.size = 0;
         // scanned stays true, and that together with the zero lines brings the warning. The fresh
         // record also has no most-used door, hence "none".
         facts.statistics = RunStatisticsRecord();
       },
       {"callers log:    /srv/board/LOGS/CALLERS.LOG (0 bytes)", "lines:          0",
        "most-used door: none",
        "warning: the callers log /srv/board/LOGS/CALLERS.LOG has no line at all", "vantor: ready"},
       {}},
      {"bulletin name that differs from a file's only in letter case",
       [](CheckFacts& facts) {
         // Only the configured name changes; the entry in the directory stays MODEM.BBS, so the
         // two differ.
         facts.bulletins[ModemConnection].plain.configuredName.Assign("modem.bbs");
       },
       {"warning: the bulletin name modem.bbs stands for the existing /srv/board/TEXT/MODEM.BBS, "
        "which differs from it only in letter case",
        "vantor: ready"},
       {}},
      {"board name unset or empty",
       [](CheckFacts& facts) { facts.boardName.Assign(""); },
       {"warning: VANTOR_BBS_NAME is unset or empty: the bulletins show no board name",
        "vantor: ready"},
       {"board:"}},
      {"a Ctrl-Z before the log's end",
       [](CheckFacts& facts) {
         facts.callersLog.size = 5678;
         // 1234 + 1 is below 5678, so bytes are left after the Ctrl-Z that are not counted.
         facts.logCtrlZAt = 1234;
       },
       {"warning: the callers log ends at byte 1234 of 5678: a Ctrl-Z there ends the counting",
        "vantor: ready"},
       {}},
      {"a Ctrl-Z as the log's last byte, which ends a DOS text file",
       [](CheckFacts& facts) {
         facts.callersLog.size = 5678;
         // The last byte of 5678 is number 5677, counted from 0; nothing follows it, so there is
         // no warning.
         facts.logCtrlZAt = 5677;
       },
       {"vantor: ready"},
       {"warning"}},
      {"too little free space for the bulletins",
       [](CheckFacts& facts) {
         // In the order known, free, needed: 53248 is more than 40960.
         facts.space = {true, 40960, 53248};
       },
       {"warning: the text directory has 40960 bytes free and this run's bulletins need 53248",
        "vantor: ready"},
       {}},
      {"just enough free space",
       [](CheckFacts& facts) {
         // Need and room are equal, the limit that must stay silent.
         facts.space = {true, 53248, 53248};
       },
       {"vantor: ready"},
       {"warning"}},
      {"an earlier file of a kind named NONE",
       [](CheckFacts& facts) {
         // ReadyFacts has already named this kind NONE. The plain file exists and will be erased;
         // the colour file would be new, so it must not be named in a warning.
         SetBulletinFile(facts.bulletins[DoorUsage].plain, "NONE.BBS", WriteVerdict::kReplace, 9);
         SetBulletinFile(facts.bulletins[DoorUsage].colour, "NONE.CLR", WriteVerdict::kCreate, 0);
       },
       {"doors:          NONE: not written",
        "warning: NONE.BBS in the text directory will be erased", "vantor: ready"},
       {"NONE.CLR in"}},
      {"a byte-order mark passed over, a name's end blanks dropped",
       [](CheckFacts& facts) {
         facts.byteOrderMarkPassedOver = true;
         // The name stands here without an extension, as in VANTOR.CFG, and ReadyFacts leaves it
         // empty. The line number 3 in the warning comes from the kind's table row, not from these
         // facts.
         facts.bulletins[GeneralInformation].name.Assign("G\x82N");
         facts.bulletins[GeneralInformation].endBlanksDropped = true;
       },
       {"warning: VANTOR.CFG begins with a UTF-8 byte-order mark, which was passed over",
        "warning: the bulletin name G\u00E9N on line 3 of VANTOR.CFG had blanks at its end, which "
        "were dropped",
        "vantor: ready"},
       {}},
  };
  for (const Case& test : kCases) ExpectCase(test);
}

TEST(CheckReport, HostileBytesCannotReachTheTerminalAsControlsOrBrokenText) {
  // Every text at its capacity, of bytes that are controls or not UTF-8:
  // the report stays valid UTF-8 with no control byte but its line ends,
  // and it is whole. The failure comes as the operator's line was told,
  // its outside text shown already.
  auto facts = std::make_unique<CheckFacts>();
  std::string hostile;
  // Repeats eight bytes up to the capacity of a path: an escape sequence, a byte that is never
  // valid UTF-8, a bell, and the two bytes of Û, which must come through as a letter. The last
  // round may be cut, even between those two.
  for (std::size_t i = 0; hostile.size() < HostPath::kCapacity; ++i) {
    hostile += "\x1B[2J\xFF\x07\xC3\x9B"[i % 8];
  }
  // As a CP437 name this byte becomes an arrow of three UTF-8 bytes, the most that
  // CheckReportBound counts for a byte of a name.
  std::string hostileName(ByteString::kCapacity, '\x1B');
  for (CheckedFile* file : {&facts->configFile, &facts->nodeFile, &facts->callersLog}) {
    file->state = FileState::kFound;
    file->path.Assign(hostile);
  }
  facts->nodeRecordRead = true;
  facts->logDirectoryText.Assign(hostileName);
  facts->scanned = true;
  facts->boardName.Assign(hostileName);
  for (CheckedBulletin& bulletin : facts->bulletins) {
    for (CheckedBulletinFile* file : {&bulletin.plain, &bulletin.colour}) {
      file->file.directory.Assign(hostile);
      file->file.name.Assign(hostileName);
      // Different from the file's name, so each of these files also brings the letter case warning
      // with both names and the path.
      file->configuredName.Assign(std::string(ByteString::kCapacity, '\xB3'));
      // The verdict with the most text, as it adds the reason to the path.
      file->verdict = WriteVerdict::kRefused;
      file->reason.Assign(hostile);
    }
  }
  for (CheckedBulletin& bulletin : facts->bulletins) {
    bulletin.name.Assign(hostileName);
    bulletin.endBlanksDropped = true;
  }
  for (CheckedOutputFile& output : facts->outputs) {
    output.path.Assign(hostile);
    output.verdict = WriteVerdict::kRefused;
    output.reason.Assign(hostile);
  }
  facts->byteOrderMarkPassedOver = true;
  // A Ctrl-Z at byte 0 of a log of the largest size brings its warning with a figure of 19 digits;
  // the free space below does the same.
  facts->logCtrlZAt = 0;
  facts->callersLog.size = std::numeric_limits<std::int64_t>::max();
  facts->space = {true, 0, std::numeric_limits<std::int64_t>::max()};
  facts->lock = LockState::kHeld;
  facts->lockDirectory.Assign(hostile);
  // WriteCheckReport appends the failure unchanged, so the raw bytes have to be made printable
  // here, before the call.
  AppendPrintable(facts->failure, hostile);
  std::string_view report = WriteCheckReport(*facts);
  EXPECT_LE(report.size(), CheckReportBound());
  for (std::size_t at = 0; at < report.size();) {
    std::size_t length = ValidUtf8Length(report, at);
    // Has to stop the test: with a length of 0 the position would not move and the loop would not
    // end.
    ASSERT_NE(length, 0u) << "at byte " << at;
    unsigned char byte = static_cast<unsigned char>(report[at]);
    // A character of one byte is a line end or printable ASCII; 0x7F is ruled out apart because it
    // lies above 0x20 and is still a control.
    if (length == 1) {
      ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "at byte " << at;
    }
    at += length;
  }
  std::vector<std::string_view> lines = LinesOf(report);
  ASSERT_FALSE(lines.empty());
  // The first round of the eight bytes as shown, then the start of the second: controls and the
  // stray byte as escapes, "[2J" and Û as they are.
  const std::string_view shown = "\\x1B[2J\\xFF\\x07\u00DB\\x1B[2J";
  // Single backslashes here prove that the failure was made printable once and not a second time.
  EXPECT_EQ(lines.back().substr(0, shown.size()), shown) << "the failure, whole at the end";
  // 16 is the width of the label column, after which the path of VANTOR.CFG begins.
  EXPECT_EQ(lines.front().substr(16, shown.size()), shown);
}

}  // namespace
}  // namespace vantor
