// Hostile host files, environment and configuration, one child run each:
// every run ends by itself (no crash, no hang) with the result that
// docs/hostile-input.md gives for it, in a bounded amount of memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryLimitKilobytes = 0;  // the sanitizer's shadow memory has its own size
#else
constexpr long kMemoryLimitKilobytes = 16 * 1024;  // about 3 MiB are used
#endif

// The text directory after the run.
enum class Bulletins { kUnchanged, kEightWritten, kInDeepDirectory };

struct HostileCase {
  const char* name;
  std::function<void(Board&, ChildRun&)> prepare;
  int exitCode;
  std::string shown;  // a text the screen dump holds
  Bulletins bulletins;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::string RandomBytes(std::size_t count) {
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// The lines of a log as its reader takes them: CR (and one LF after it)
// or a lone LF ends a line, Ctrl-Z ends the log.
long LinesOf(const std::string& log) {
  long lines = 0;
  std::size_t at = 0;
  while (at < log.size() && log[at] != 26) {
    while (at < log.size() && log[at] != 13 && log[at] != 10 && log[at] != 26) ++at;
    if (at < log.size() && log[at] == 13) {
      ++at;
      if (at < log.size() && log[at] == 10) ++at;
    } else if (at < log.size() && log[at] == 10) {
      ++at;
    }
    ++lines;
  }
  return lines;
}

const std::string kRandomLog = RandomBytes(1 << 20);

void SetEnvironment(ChildRun& run, const std::string& name, const std::string& value) {
  for (auto& [entry, setting] : run.environment)
    if (entry == name) setting = value;
}

// Twenty directories of 200-character names below `directory`: the
// relative path to the innermost, and its descriptor.
std::string MakeChain(int directory, int* innermost) {
  std::string component(200, 'd');
  std::string chain;
  int at = dup(directory);
  for (int depth = 0; depth < 20; ++depth) {
    mkdirat(at, component.c_str(), 0755);
    int inner = openat(at, component.c_str(), O_DIRECTORY);
    close(at);
    at = inner;
    chain += (depth ? "/" : "") + component;
  }
  *innermost = at;
  return chain;
}

// A text directory whose whole path is twice PATH_MAX, reached through two
// links whose texts fit: TEXT -> chain/more, more -> chain.
void LinkDeepTextDirectory(Board& board) {
  std::filesystem::remove_all(board.text);
  int root = open(board.root.c_str(), O_DIRECTORY);
  int outer = -1, inner = -1;
  std::string outerChain = MakeChain(root, &outer);
  std::string innerChain = MakeChain(outer, &inner);
  ASSERT_EQ(symlinkat(innerChain.c_str(), outer, "more"), 0);
  ASSERT_EQ(symlink((outerChain + "/more").c_str(), board.text.c_str()), 0);
  char resolved[PATH_MAX];
  EXPECT_EQ(realpath(board.text.c_str(), resolved), nullptr);
  EXPECT_EQ(errno, ENAMETOOLONG);
  for (int descriptor : {root, outer, inner}) close(descriptor);
}

const HostileCase kCases[] = {
    {"LogLineOf100MegabytesWithoutLineEnd",
     [](Board& board, ChildRun&) {
       std::string log = board.logs + "/Callers.Log";
       WriteWholeFile(log, "Caller on Node 2 at 9600 BPS ");
       ASSERT_EQ(truncate(log.c_str(), 100 << 20), 0);  // the rest reads as bytes 0
     },
     0, "Scanning Line Number: 1\n", Bulletins::kEightWritten},
    {"LogOfRandomBytes",
     [](Board& board, ChildRun&) { WriteWholeFile(board.logs + "/Callers.Log", kRandomLog); }, 0,
     "Scanning Line Number: " + std::to_string(LinesOf(kRandomLog)) + "\n",
     Bulletins::kEightWritten},
    {"ConfigurationAndLogWithLineFeedEndsOnly",
     [](Board& board, ChildRun&) {
       WriteWholeFile(board.root + "/VANTOR.CFG", "Y\nMODEM\nGENERAL\nMESSAGE\nDOOR\n");
       WriteWholeFile(board.logs + "/Callers.Log", "Caller\nExecuted Door A\n\nLocal Log On\n");
     },
     0, "Scanning Line Number: 4\n", Bulletins::kEightWritten},
    {"LogMissing",
     [](Board& board, ChildRun&) { std::filesystem::remove(board.logs + "/Callers.Log"); }, 2,
     // on row 7, right below the banner's last row
     "\u255B\nRuntime error 002 at 2200:0010.\n", Bulletins::kUnchanged},
    {"LogThatIsADirectory",
     [](Board& board, ChildRun&) {
       std::filesystem::remove(board.logs + "/Callers.Log");
       std::filesystem::create_directory(board.logs + "/Callers.Log");
     },
     5, "Runtime error 005 at ", Bulletins::kUnchanged},
    {"EmptyNodeFile",
     [](Board& board, ChildRun&) { WriteWholeFile(board.host + "/SFNODE.DAT", ""); }, 100,
     "Runtime error 100 at ", Bulletins::kUnchanged},
    {"NodeFileThatIsADirectory",
     [](Board& board, ChildRun&) {
       std::filesystem::remove(board.host + "/SFNODE.DAT");
       std::filesystem::create_directory(board.host + "/SFNODE.DAT");
     },
     1, "Sorry... SFNODE.DAT Was Not Found", Bulletins::kUnchanged},
    {"LengthBytesAt255",
     [](Board& board, ChildRun&) {
       std::string record(512, 'X');
       record[18] = record[47] = '\xFF';
       WriteWholeFile(board.host + "/SFNODE.DAT", record);
     },
     36, "Runtime error 036 at ", Bulletins::kUnchanged},
    {"SfpathNamingAFile",
     [](Board& board, ChildRun& run) { SetEnvironment(run, "SFPATH", board.host + "/SFNODE.DAT"); },
     3, "Runtime error 003 at ", Bulletins::kUnchanged},
    {"SfpathOf4000Characters",
     [](Board& board, ChildRun& run) {
       SetEnvironment(run, "SFPATH", board.host + "/" + std::string(4000, 'H'));
     },
     3, "Runtime error 003 at ", Bulletins::kUnchanged},
    {"BulletinNamesOf255Characters",
     [](Board& board, ChildRun&) {
       std::string config = "Y\r\n";
       for (char kind : {'M', 'G', 'E', 'D'}) config += std::string(255, kind) + "\r\n";
       WriteWholeFile(board.root + "/VANTOR.CFG", config);
     },
     36, "Runtime error 036 at ", Bulletins::kUnchanged},
    {"TextDirectoryBeyondPathMax", [](Board& board, ChildRun&) { LinkDeepTextDirectory(board); }, 0,
     "Calculations Made!", Bulletins::kInDeepDirectory},
    {"StartDirectoryOf1200Characters",
     [](Board& board, ChildRun& run) {
       std::string start = board.root;
       for (int depth = 0; depth < 6; ++depth) start += "/" + std::string(200, 's');
       std::filesystem::create_directories(start);
       std::filesystem::copy_file(board.root + "/VANTOR.CFG", start + "/VANTOR.CFG");
       std::string up = "..\\..\\..\\..\\..\\..\\";  // back to the board
       WriteWholeFile(board.host + "/SFNODE.DAT", NodeRecord(up + "LOGS\\", up + "TEXT\\"));
       run.directory = start;
     },
     0, "Calculations Made!", Bulletins::kEightWritten},
    // A byte below 32 in a host path names nothing, as DOS refuses it.
    {"LogDirectoryBeyondItsRoom",
     [](Board& board, ChildRun&) {
       // 30 characters in a room of 28: the text directory's length byte
       // and its first character are read as the last two.
       std::string logs = ".\\.\\.\\.\\.\\.\\.\\.\\.\\.\\.\\.\\LOGS\\";
       std::string record = NodeRecord(logs.substr(0, 28), "TEXT\\");
       record[18] = static_cast<char>(logs.size());
       WriteWholeFile(board.host + "/SFNODE.DAT", record);
     },
     3, "Runtime error 003 at ", Bulletins::kUnchanged},
    {"SfpathHoldingAControlByte",
     [](Board& board, ChildRun& run) {
       // even where a directory of that name exists
       std::filesystem::create_directory(board.host + "\x01");
       std::filesystem::copy_file(board.host + "/SFNODE.DAT", board.host + "\x01/SFNODE.DAT");
       SetEnvironment(run, "SFPATH", board.host + "\x01");
     },
     3, "Runtime error 003 at ", Bulletins::kUnchanged},
    {"DriveMapHoldingAControlByte",
     [](Board& board, ChildRun& run) {
       run.environment.emplace_back("VANTOR_DRIVES", "C=" + board.root + "\x1F");
     },
     1, "Sorry... VANTOR_DRIVES Is Not Valid", Bulletins::kUnchanged},
    // An input is read only when it is a regular file or a FIFO of the run's
    // user: a device would be read for ever.
    {"LogThatIsADevice",
     [](Board& board, ChildRun&) {
       std::filesystem::remove(board.logs + "/Callers.Log");
       ASSERT_EQ(symlink("/dev/zero", (board.logs + "/Callers.Log").c_str()), 0);
     },
     5, "Runtime error 005 at ", Bulletins::kUnchanged},
    {"NodeFileThatIsADevice",
     [](Board& board, ChildRun&) {
       std::filesystem::remove(board.host + "/SFNODE.DAT");
       ASSERT_EQ(symlink("/dev/zero", (board.host + "/SFNODE.DAT").c_str()), 0);
     },
     1, "Sorry... SFNODE.DAT Was Not Found", Bulletins::kUnchanged},
    {"ConfigurationFileThatIsADevice",
     [](Board& board, ChildRun&) {
       std::filesystem::remove(board.root + "/VANTOR.CFG");
       ASSERT_EQ(symlink("/dev/zero", (board.root + "/VANTOR.CFG").c_str()), 0);
     },
     1, "Sorry... VANTOR.CFG Was Not Found", Bulletins::kUnchanged},
    {"ConfigurationFileFullOfNulBytes",
     [](Board& board, ChildRun&) {
       WriteWholeFile(board.root + "/VANTOR.CFG", std::string(64 << 10, '\0'));
     },
     1, "Sorry... VANTOR.CFG Line 2 Is Empty", Bulletins::kUnchanged},
    {"BulletinNameEndingInANulByte",
     [](Board& board, ChildRun&) {
       std::string config = "Y\r\nMODEM\r\nGENERAL\r\n..\\SECRET";
       WriteWholeFile(board.root + "/VANTOR.CFG", config + '\0' + "\r\nDOOR\r\n");
     },
     1, "Sorry... VANTOR.CFG Line 4 Is Not Valid", Bulletins::kUnchanged},
};

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsWithItsDocumentedResult) {
  const HostileCase& c = GetParam();
  Board board = MakeBoard(c.name);
  Snapshot earlier = WriteEarlierBulletins(board, kNormalBulletins);
  ChildRun run = RunOn(board);
  run.timeoutSeconds = 60;
  c.prepare(board, run);
  ChildResult result = RunVantor(run);

  EXPECT_EQ(result.signal, 0) << "ended by a signal (a crash, or killed as hung)";
  EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
  EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
  std::printf("exit %d, peak memory %ld KiB\n", result.exitCode, result.maxResidentKilobytes);
  if (kMemoryLimitKilobytes != 0) {
    EXPECT_LT(result.maxResidentKilobytes, kMemoryLimitKilobytes);
  }

  switch (c.bulletins) {
    case Bulletins::kUnchanged:
      EXPECT_EQ(TakeSnapshot(board.text), earlier);
      break;
    case Bulletins::kEightWritten:
      for (const std::string& name : kNormalBulletins)
        EXPECT_NE(ReadWholeFile(board.text + "/" + name), earlier[name]) << name;
      EXPECT_EQ(TakeSnapshot(board.text).size(), kNormalBulletins.size());
      break;
    case Bulletins::kInDeepDirectory: {
      std::vector<std::string> names;
      for (const auto& [name, bytes] : TakeSnapshot(board.text)) names.push_back(name);
      std::vector<std::string> expected = kNormalBulletins;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, HostileInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vantor::test
