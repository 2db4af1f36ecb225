// The program on a real terminal: build/vantor in a tmux pane on a sample
// board, the pane captured with its colours and cursor, as the operator
// would see it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.h"
#include "directory_changes.h"

extern char** environ;

namespace vantor::test {
namespace {

// The colours as a pane row below shows them (see ShownRow).
const std::string DEFAULT = "\x1b[39m";
const std::string ON_DEFAULT = "\x1b[49m";
const std::string LIGHT_GREY = "\x1b[37m";
const std::string ON_BLACK = "\x1b[40m";
const std::string LIGHT_BLUE = "\x1b[94m";
const std::string LIGHT_MAGENTA = "\x1b[95m";
const std::string LIGHT_CYAN = "\x1b[96m";
const std::string YELLOW = "\x1b[93m";
const std::string WHITE = "\x1b[97m";

const std::string kSampleBoard = std::string(VANTOR_BINARY_DIR) + "/vantor-sample-board";
const std::string kScanLabel = "\u25A0 Please Hold... Scanning Line Number: ";

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct Command {
  int status = -1;
  std::string output;
};

// Runs `arguments` (found on PATH), its standard output collected.
Command Run(const std::vector<std::string>& arguments) {
  Command command;
  int out[2];
  if (::pipe(out) != 0) return command;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child;
  int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned == 0) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0) command.output.append(buffer, static_cast<std::size_t>(n));
      if (n < 0 && errno != EINTR) break;
    }
    int status;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    command.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(out[0]);
  return command;
}

// capture-pane -e writes one stream of text and SGR escapes, the colours
// carried from row to row. This gives each row on its own: its characters,
// with an escape before a character only where the colours change, counted
// from the terminal's default colours at the start of the row.
std::vector<std::string> ShownRows(const std::string& capture) {
  std::string foreground = "39", background = "49";
  std::vector<std::string> rows(1);
  std::string rowForeground = "39", rowBackground = "49";
  for (std::size_t i = 0; i < capture.size();) {
    unsigned char byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows.emplace_back();
      rowForeground = "39";
      rowBackground = "49";
      ++i;
      continue;
    }
    if (byte == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;  // the final byte of the sequence: @ to ~
      while (end < capture.size() && (capture[end] < 0x40 || capture[end] > 0x7e)) ++end;
      if (end == capture.size()) break;
      if (capture[end] == 'm') {
        std::string parameters = capture.substr(i + 2, end - i - 2);
        std::size_t start = 0;
        do {
          std::size_t semicolon = parameters.find(';', start);
          std::string code = parameters.substr(start, semicolon - start);
          int number = code.empty() ? 0 : std::stoi(code);
          if (number == 0) {
            foreground = "39";
            background = "49";
          } else if ((number >= 30 && number <= 39) || (number >= 90 && number <= 97)) {
            foreground = code;
          } else if ((number >= 40 && number <= 49) || (number >= 100 && number <= 107)) {
            background = code;
          }
          start = semicolon == std::string::npos ? semicolon : semicolon + 1;
        } while (start != std::string::npos);
      }
      i = end + 1;
      continue;
    }
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    std::string& row = rows.back();
    if (foreground != rowForeground) row += "\x1b[" + (rowForeground = foreground) + "m";
    if (background != rowBackground) row += "\x1b[" + (rowBackground = background) + "m";
    row += capture.substr(i, length);
    i += length;
  }
  return rows;
}

// One 80 by 25 pane on a tmux server of its own, its socket and settings in
// `directory`. The pane's shell runs the program there on the board, writes
// its exit code to the file "status" and prints an X, so the pane shows
// where the program left the cursor and in which colours.
class Pane {
 public:
  explicit Pane(const std::string& directory)
      : Pane(directory, 80, 25,
             // The trap keeps the shell alive through a ^C without passing
             // SIG_IGN on; the sleep ends the server by itself should the
             // test not.
             "trap true INT; SFPATH=board '" + std::string(VANTOR_EXE) +
                 "'; echo $? > status; printf X; sleep 120") {}
  // A pane of its own size running `script` in /bin/sh.
  Pane(const std::string& directory, int columns, int rows, const std::string& script)
      : socket_(directory + "/tmux.socket"), directory_(directory) {
    WriteWholeFile(directory + "/tmux.conf",
                   "set -g default-terminal screen\n"
                   "set -g status off\n");
    started_ = Run({"tmux", "-S", socket_, "-f", directory + "/tmux.conf", "new-session", "-d",
                    "-x", std::to_string(columns), "-y", std::to_string(rows), "-c", directory,
                    "/bin/sh", "-c", script})
                   .status == 0;
  }
  ~Pane() { Tmux({"kill-server"}); }

  bool Started() const { return started_; }
  std::string Size() { return Tmux({"display", "-p", "#{pane_width}x#{pane_height}"}); }
  std::vector<std::string> Rows() { return ShownRows(Tmux({"capture-pane", "-p", "-e"})); }
  // "1 X Y" for a visible cursor at column X + 1 of row Y + 1.
  std::string Cursor() { return Tmux({"display", "-p", "#{cursor_flag} #{cursor_x} #{cursor_y}"}); }
  void Press(const std::string& key) { Tmux({"send-keys", key}); }
  void Type(const std::string& text) { Tmux({"send-keys", "-l", text}); }
  void Resize(int columns, int rows) {
    Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  }
  std::string Tty() { return Tmux({"display", "-p", "#{pane_tty}"}); }
  bool Ended() { return FileExists(directory_ + "/status"); }

  // Looks at the pane every few milliseconds until `shows` holds for its
  // rows: tmux announces no change of what a pane shows.
  bool WaitUntil(const std::function<bool(const std::vector<std::string>&)>& shows) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (shows(Rows())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The exit code, once the program ended and the X stands on the screen.
  std::string WaitForEnd() {
    bool ended = WaitUntil([this](const std::vector<std::string>& rows) {
      if (!Ended()) return false;
      for (const std::string& row : rows) {
        if (row.find('X') != std::string::npos) return true;
      }
      return false;
    });
    if (!ended) return "timeout";
    std::string status = ReadWholeFile(directory_ + "/status");
    return status.substr(0, status.find('\n'));
  }

 private:
  std::string Tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_});
    std::string output = Run(arguments).output;
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  std::string socket_;
  std::string directory_;
  bool started_ = false;
};

// Empty where tmux can run here, else the reason it cannot.
std::string WhyNoTmux() {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) return "tmux is not installed";
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);  // for the pane
  if (master < 0) return "no pseudo-terminal to be had";
  ::close(master);
  return "";
}

// A start directory made by the sample-board maker: VANTOR.CFG naming four
// bulletins, the board's files below board/.
std::string SampleBoard(const std::string& name, const std::string& options) {
  std::string directory = MakeScratchDirectory(name);
  std::string command = kSampleBoard + " --out '" + directory + "' " + options;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return directory;
}

std::map<std::string, std::string> FilesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
  }
  return files;
}

// Bulletins of an earlier run, as the text directory holds them.
std::map<std::string, std::string> PlaceOldBulletins(const std::string& textDirectory) {
  for (const char* name : {"MODEM.BBS", "MODEM.CLR", "DOORS.BBS"}) {
    WriteWholeFile(textDirectory + "/" + name, std::string("Yesterday's ") + name + "\r\n");
  }
  return FilesIn(textDirectory);
}

std::string Shown(const std::vector<std::string>& rows, std::size_t row) {
  return row <= rows.size() ? rows[row - 1] : "(no row " + std::to_string(row) + ")";
}

// The rows of a full run on a sample board of 2000 lines, and the shell's X
// after it, as a pane shows them.
std::vector<std::pair<int, std::string>> FullRunScreen() {
  const std::string frame = YELLOW + "\u2502" + std::string(45, ' ') + "\u2502";
  return {
      {1, YELLOW + "\u2552" + Repeat("\u2550", 45) + "\u2555"},
      {2,
       YELLOW + "\u2502 " + LIGHT_BLUE + "VANTOR v2.8" + std::string(33, ' ') + YELLOW + "\u2502"},
      {3, frame},
      {4, YELLOW + "\u2502 " + WHITE + "Callers-log statistics of multi-node boards " + YELLOW +
              "\u2502"},
      {5, frame},
      {6, YELLOW + "\u2558" + Repeat("\u2550", 45) + "\u255B"},
      {7, " " + LIGHT_CYAN + kScanLabel + WHITE + "2000"},
      {8, " " + LIGHT_MAGENTA + "\u25A0 There Were 168000 Calculations Made!"},
      {9, " " + LIGHT_GREY + "\u25A0 Creating ASCII Bulletin..... (DONE!)"},
      {10, " " + YELLOW + "\u25A0 Creating ANSI Bulletin...... (DONE!)"},
      {11, ""},
      // The blank in light grey on black, then the X of the shell in the
      // terminal's own colours, right after it at column 2.
      {12, LIGHT_GREY + ON_BLACK + " " + DEFAULT + ON_DEFAULT + "X"},
  };
}

TEST(Terminal, FullRunOnASampleBoardShowsEveryRowInItsColours) {
  if (std::string why = WhyNoTmux(); !why.empty()) GTEST_SKIP() << why;
  std::string directory = SampleBoard("tmux-full", "--lines 2000");
  Pane pane(directory);
  ASSERT_TRUE(pane.Started()) << "tmux could not start its session";
  ASSERT_EQ(pane.Size(), "80x25");
  ASSERT_EQ(pane.WaitForEnd(), "0");
  std::vector<std::string> rows = pane.Rows();
  for (const auto& [row, shown] : FullRunScreen()) {
    EXPECT_EQ(Shown(rows, row), shown) << "row " << row;
  }
  EXPECT_EQ(pane.Cursor(), "1 2 11");  // visible, just after the X
}

// After a break: "^C" once, the operator's line on standard error below it
// once the terminal is restored, the shell's X on the next row in the
// terminal's own colours with a visible cursor after it, exit code 255, and
// the text directory as it was.
void ExpectBrokenRun(Pane& pane, int caretRow, const std::string& textDirectory,
                     const std::map<std::string, std::string>& textBefore) {
  ASSERT_EQ(pane.WaitForEnd(), "255");
  std::vector<std::string> rows = pane.Rows();
  std::string screen;
  for (const std::string& row : rows) screen += row + "\n";
  ASSERT_NE(Shown(rows, caretRow).find("^C"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("^C", screen.find("^C") + 1), std::string::npos)
      << "echoed by the terminal: " << screen;
  EXPECT_EQ(Shown(rows, caretRow + 1), "vantor: interrupted; no bulletin of this run was written");
  EXPECT_EQ(Shown(rows, caretRow + 2), "X");
  EXPECT_EQ(pane.Cursor(), "1 1 " + std::to_string(caretRow + 1));
  EXPECT_EQ(FilesIn(textDirectory), textBefore) << "a bulletin was written";
}

TEST(Terminal, BreakKeyDuringTheBannerEndsWith255AndAVisibleCursor) {
  if (std::string why = WhyNoTmux(); !why.empty()) GTEST_SKIP() << why;
  std::string directory = SampleBoard("tmux-break-banner", "--lines 2000");
  auto textBefore = PlaceOldBulletins(directory + "/board/TEXT");
  Pane pane(directory);
  ASSERT_TRUE(pane.Started()) << "tmux could not start its session";
  ASSERT_EQ(pane.Size(), "80x25");
  // The banner stands; its tones go on for more than a second.
  ASSERT_TRUE(pane.WaitUntil([](const std::vector<std::string>& rows) {
    return Shown(rows, 6).rfind(YELLOW + "\u2558", 0) == 0;
  }));
  pane.Press("C-c");
  ExpectBrokenRun(pane, 7, directory + "/board/TEXT", textBefore);
}

// Writes `bytes` into a pipe as its reader takes them, until they are all
// in or `stop` says the reader is gone.
bool Feed(int pipe, std::string_view bytes, const std::function<bool()>& stop) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!bytes.empty() && std::chrono::steady_clock::now() < deadline) {
    ssize_t n = ::write(pipe, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (stop()) {
      return false;
    } else {
      pollfd room{pipe, POLLOUT, 0};
      ::poll(&room, 1, 20);
    }
  }
  return bytes.empty();
}

TEST(Terminal, BreakKeyDuringTheScanEndsWith255AndWritesNoBulletin) {
  if (std::string why = WhyNoTmux(); !why.empty()) GTEST_SKIP() << why;
  // The maker's log reaches the program through a pipe in its place, some
  // of it before the break key and the rest after it: the scan is still
  // going on when the key is pressed, however fast the machine.
  std::string directory = SampleBoard("tmux-break-scan", "--lines 50000");
  auto textBefore = PlaceOldBulletins(directory + "/board/TEXT");
  std::string logPath = directory + "/board/LOGS/CALLERS.LOG";
  std::string log = ReadWholeFile(logPath);
  std::size_t half = log.find("\r\n", log.size() / 2) + 2;
  ASSERT_EQ(std::remove(logPath.c_str()), 0);
  ASSERT_EQ(::mkfifo(logPath.c_str(), 0644), 0);
  int pipe = ::open(logPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  struct ClosePipe {
    int fd;
    ~ClosePipe() { ::close(fd); }
  } closePipe{pipe};

  Pane pane(directory);
  ASSERT_TRUE(pane.Started()) << "tmux could not start its session";
  ASSERT_EQ(pane.Size(), "80x25");
  auto ended = [&pane] { return pane.Ended(); };
  const std::string prefix = " " + LIGHT_CYAN + kScanLabel + WHITE;  // then the line number
  // A few lines between two looks at the pane, until it shows the number
  // of a line: the screen is drawn a few dozen times a second, so a number
  // read while the pipe runs dry may not have reached it yet.
  std::size_t fed = 0;
  ASSERT_TRUE(pane.WaitUntil([&](const std::vector<std::string>& rows) {
    std::string row = Shown(rows, 7);
    if (row.rfind(prefix, 0) == 0 && row.size() > prefix.size()) return true;
    ssize_t n = ::write(pipe, log.data() + fed, std::min<std::size_t>(4096, half - fed));
    if (n > 0) fed += static_cast<std::size_t>(n);
    return false;
  })) << "no line number shown after "
      << fed << " bytes of the log";
  ASSERT_LT(fed, half);
  pane.Press("C-c");
  Feed(pipe, std::string_view(log).substr(fed), ended);
  ExpectBrokenRun(pane, 7, directory + "/board/TEXT", textBefore);

  // The caret right after the number of the line being read.
  std::string row = Shown(pane.Rows(), 7);
  ASSERT_EQ(row.rfind(prefix, 0), 0u) << row;
  ASSERT_GE(row.size(), prefix.size() + 3);
  EXPECT_EQ(row.substr(row.size() - 2), "^C") << row;
  std::string number = row.substr(prefix.size(), row.size() - prefix.size() - 2);
  EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << row;
  EXPECT_LT(std::stol(number), 50000) << row;
}

// The pane's script with the program's process id in the file "pid": an
// inner shell writes its own and becomes the program.
std::string ScriptWithPid(const std::string& arguments) {
  return "trap true INT; SFPATH=board sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' '" +
         std::string(VANTOR_EXE) + "' " + arguments + "; echo $? > status; printf X; sleep 120";
}

std::string WithoutColours(const std::string& row) {
  std::string text;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\x1b') {
      i = row.find('m', i);
      continue;
    }
    text += row[i];
  }
  return text;
}

// A pane smaller than 80 by 25 shows the top-left part of the screen: each
// row where it belongs, cut at the pane's edge, nothing wrapped onto the
// next row and nothing scrolled away.
TEST(Terminal, SmallPaneShowsTheTopLeftPartOfTheScreen) {
  if (std::string why = WhyNoTmux(); !why.empty()) GTEST_SKIP() << why;
  std::vector<std::pair<int, std::string>> help = {
      {1, " VANTOR v2.8 - Command Line Help"},
      {4, " Usage = VANTOR.EXE [Option] [Screen Name]"},
      {8, "                   Into One Large Bulletin Of Your Choice!"},
      {10, " Example1 =  VANTOR /A Bullet1"},
      {11, "                       ^---------- Name Of Screen(No Extensi"},  // cut at 60
      {13, " Example2 =  VANTOR"},
      {16, "                                   Preset Config File!"},
      {17, "X"},
  };
  std::vector<std::pair<int, std::string>> fullRun;
  for (const auto& [row, shown] : FullRunScreen()) fullRun.emplace_back(row, WithoutColours(shown));
  const struct {
    const char* what;
    const char* arguments;
    const std::vector<std::pair<int, std::string>>& rows;
    const char* cursor;
  } cases[] = {
      {"full run", "", fullRun, "1 2 11"},
      {"help screen", "/H", help, "1 1 16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string directory = SampleBoard("tmux-small", "--lines 2000");
    Pane pane(directory, 60, 20, ScriptWithPid(c.arguments));
    ASSERT_TRUE(pane.Started()) << "tmux could not start its session";
    ASSERT_EQ(pane.Size(), "60x20");
    ASSERT_EQ(pane.WaitForEnd(), "0");
    std::vector<std::string> rows = pane.Rows();
    std::string screen;
    for (const std::string& row : rows) screen += WithoutColours(row) + "\n";
    for (const auto& [row, shown] : c.rows) {
      EXPECT_EQ(WithoutColours(Shown(rows, row)), shown) << "row " << row << "\n" << screen;
    }
    EXPECT_EQ(pane.Cursor(), c.cursor);
  }
}

// The log through a pipe that the test feeds, so the scan surely goes on
// while the test acts on the pane.
struct FedLog {
  std::string log;
  std::size_t fed = 0;
  int pipe = -1;
  explicit FedLog(const std::string& directory) {
    std::string logPath = directory + "/board/LOGS/CALLERS.LOG";
    log = ReadWholeFile(logPath);
    std::remove(logPath.c_str());
    if (::mkfifo(logPath.c_str(), 0644) == 0) {
      pipe = ::open(logPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
  }
  ~FedLog() {
    if (pipe >= 0) ::close(pipe);
  }
  // Up to `upTo` bytes of the log in all, a few at a time, each once the
  // run has read the ones before: it goes on reading between two looks.
  void FeedSome(std::size_t upTo) {
    int unread = 0;
    if (fed >= upTo || ::ioctl(pipe, FIONREAD, &unread) != 0 || unread != 0) return;
    ssize_t n = ::write(pipe, log.data() + fed, std::min<std::size_t>(512, upTo - fed));
    if (n > 0) fed += static_cast<std::size_t>(n);
  }
  // Where the line after `fraction` of the log begins.
  std::size_t LineAt(double fraction) const {
    return log.find("\r\n", static_cast<std::size_t>(log.size() * fraction)) + 2;
  }
};

bool ShowsALineNumber(const std::vector<std::string>& rows) {
  const std::string prefix = " " + LIGHT_CYAN + kScanLabel + WHITE;
  std::string row = Shown(rows, 7);
  return row.rfind(prefix, 0) == 0 && row.size() > prefix.size();
}

void ExpectFullRunScreen(Pane& pane) {
  std::vector<std::string> rows = pane.Rows();
  for (const auto& [row, shown] : FullRunScreen()) {
    EXPECT_EQ(Shown(rows, row), shown) << "row " << row;
  }
}

// The rest of the log into the pipe, then the run's end: exit code 0 and
// the screen of a full run.
void FeedTheRestAndExpectAFullRun(FedLog& log, Pane& pane) {
  ASSERT_TRUE(
      Feed(log.pipe, std::string_view(log.log).substr(log.fed), [&] { return pane.Ended(); }));
  ::close(log.pipe);
  log.pipe = -1;
  ASSERT_EQ(pane.WaitForEnd(), "0");
  ExpectFullRunScreen(pane);
}

// The pane is made narrower than the banner and wide again during the scan:
// each size gets the screen drawn afresh, cut to it, and the end shows every
// row as a run in a pane of one size does, no stale digit anywhere.
TEST(Terminal, ResizeDuringTheScanDrawsTheScreenAfresh) {
  if (std::string why = WhyNoTmux(); !why.empty()) GTEST_SKIP() << why;
  std::string directory = SampleBoard("tmux-resize", "--lines 2000");
  FedLog log(directory);
  ASSERT_GE(log.pipe, 0);
  Pane pane(directory);
  ASSERT_TRUE(pane.Started()) << "tmux could not start its session";
  ASSERT_TRUE(pane.WaitUntil([&](const std::vector<std::string>& rows) {
    log.FeedSome(log.LineAt(0.3));
    return ShowsALineNumber(rows);
  })) <<
      [&] {
        std::string screen;
        for (const std::string& row : pane.Rows()) screen += WithoutColours(row) + "\n";
        return screen;
      }()
      << " after " << log.fed;
  const std::string narrowBanner = YELLOW + "\u2552" + Repeat("\u2550", 39);
  pane.Resize(40, 25);
  ASSERT_TRUE(pane.WaitUntil([&](const std::vector<std::string>& rows) {
    log.FeedSome(log.LineAt(0.6));
    return log.fed == log.LineAt(0.6) && Shown(rows, 1) == narrowBanner &&
           Shown(rows, 2).find("\u2550") == std::string::npos;
  })) << "not drawn afresh at 40 columns";
  pane.Resize(80, 25);
  ASSERT_TRUE(pane.WaitUntil([&](const std::vector<std::string>& rows) {
    return Shown(rows, 1) == FullRunScreen()[0].second && ShowsALineNumber(rows);
  })) << "not drawn afresh at 80 columns";
  FeedTheRestAndExpectAFullRun(log, pane);
}

// Stopped from elsewhere (SIGSTOP, which no program can catch) while the
// shell's output lands on its screen, the run draws its screen afresh
// when continued, though it still waits for the log.
TEST(Terminal, ContinuedAfterAStopDrawsTheScreenAfresh) {
  if (std::string why = WhyNoTmux(); !why.empty()) GTEST_SKIP() << why;
  std::string directory = SampleBoard("tmux-stop", "--lines 2000");
  FedLog log(directory);
  ASSERT_GE(log.pipe, 0);
  Pane pane(directory, 80, 25, ScriptWithPid(""));
  ASSERT_TRUE(pane.Started()) << "tmux could not start its session";
  ASSERT_TRUE(pane.WaitUntil([&](const std::vector<std::string>& rows) {
    log.FeedSome(log.LineAt(0.5));
    return log.fed == log.LineAt(0.5) && ShowsALineNumber(rows);
  }));
  std::string pidText = ReadWholeFile(directory + "/pid");
  ASSERT_FALSE(pidText.empty());
  pid_t program = std::stoi(pidText);
  ASSERT_EQ(::kill(program, SIGSTOP), 0);
  {
    int tty = ::open(pane.Tty().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(tty, 0);
    const std::string junk = "\x1b[0m\x1b[H\x1b[2J[1]+ Stopped  vantor\r\n";
    ASSERT_EQ(::write(tty, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
    ::close(tty);
  }
  ASSERT_TRUE(pane.WaitUntil([](const std::vector<std::string>& rows) {
    return Shown(rows, 1).find("Stopped") != std::string::npos;
  }));
  ASSERT_EQ(::kill(program, SIGCONT), 0);
  EXPECT_TRUE(pane.WaitUntil([](const std::vector<std::string>& rows) {
    return Shown(rows, 1) == FullRunScreen()[0].second && ShowsALineNumber(rows);
  })) << "not drawn afresh while the log still waits";
  FeedTheRestAndExpectAFullRun(log, pane);
}

// Started in the background of an interactive shell, the run goes through
// by itself, though the terminal stops background output (tostop): it
// draws its screen and leaves the terminal's modes, its echo among them, to
// the shell in the foreground.
TEST(Terminal, BackgroundRunGoesThroughAndLeavesTheTerminalsModes) {
  if (std::string why = WhyNoTmux(); !why.empty()) GTEST_SKIP() << why;
  if (std::system("bash --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "bash is not installed";
  std::string directory = SampleBoard("tmux-background", "--lines 2000");
  Pane pane(directory, 80, 25, "exec bash --norc --noprofile -i");
  ASSERT_TRUE(pane.Started()) << "tmux could not start its session";
  DirectoryChanges changes(directory);
  pane.Type("stty tostop; stty -g > before; SFPATH=board '" + std::string(VANTOR_EXE) +
            "' & wait $!; echo $? > status; stty -g > after");
  pane.Press("Enter");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ReadWholeFile(directory + "/after").ends_with("\n") && changes.Await(-1, deadline) > 0) {
  }
  ASSERT_TRUE(FileExists(directory + "/status")) << "the run did not end by itself";
  EXPECT_EQ(ReadWholeFile(directory + "/status"), "0\n");
  EXPECT_EQ(ReadWholeFile(directory + "/after"), ReadWholeFile(directory + "/before"));
  EXPECT_EQ(FilesIn(directory + "/board/TEXT").size(), 8u);
}

}  // namespace
}  // namespace vantor::test
