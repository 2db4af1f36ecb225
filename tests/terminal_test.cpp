// The program on a real terminal: build/vantor in a tmux pane, the pane
// captured with its colours and cursor, as the operator would see it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace vantor::testing {
namespace {

const std::string YELLOW = "\x1b[93m";
const std::string LIGHT_BLUE = "\x1b[94m";
const std::string WHITE = "\x1b[97m";

std::string Shell(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

bool TmuxAvailable() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

std::string WithoutEscapes(const std::string& text) {
  static const std::regex kEscape("\x1b\\[[0-9;?]*[A-Za-z]");
  return std::regex_replace(text, kEscape, "");
}

// One 80 by 25 pane on a tmux server of its own. The pane runs the program
// in `directory`, then writes its exit code to the file "status" there and
// prints an X, so the pane shows what the program left behind.
class Pane {
 public:
  explicit Pane(const std::string& directory)
      : socket_("vantor-test-" + std::to_string(::getpid())), directory_(directory) {
    // The trap keeps the shell alive through a ^C without passing SIG_IGN on.
    std::string script =
        "trap true INT; " + std::string(VANTOR_EXE) + "; echo \\$? > status; printf X; sleep 120";
    Tmux("-f /dev/null new-session -d -x 80 -y 25 -c '" + directory + "' \"sh -c '" + script +
         "'\"");
  }
  ~Pane() { Tmux("kill-server"); }

  std::string Tmux(const std::string& arguments) {
    return Shell("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }
  std::vector<std::string> Rows() { return DumpRows(Tmux("capture-pane -p -e")); }
  std::string Cursor() { return Tmux("display -p '#{cursor_flag} #{cursor_x} #{cursor_y}'"); }

  // The exit code, once the program ended and the X stands on the screen.
  std::string WaitForEnd() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (FileExists(directory_ + "/status") &&
          WithoutEscapes(Tmux("capture-pane -p")).find('X') != std::string::npos) {
        std::string status = ReadWholeFile(directory_ + "/status");
        return status.substr(0, status.find('\n'));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "timeout";
  }

 private:
  std::string socket_;
  std::string directory_;
};

// A start directory holding the whole board: VANTOR.CFG naming four
// bulletins, a node record of zero bytes (log and bulletins right here) and
// a short callers log.
std::string Board(const std::string& name) {
  std::string directory = MakeScratchDirectory(name);
  WriteWholeFile(directory + "/VANTOR.CFG", "\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOOR\r\n");
  WriteWholeFile(directory + "/SFNODE.DAT", std::string(512, '\0'));
  WriteWholeFile(directory + "/Callers.Log", "Node 1 Logon\r\nNode 2 Logon\r\n");
  return directory;
}

TEST(Terminal, FullRunShowsTheBannerAndLeavesTheTerminalUsable) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  Pane pane(Board("tmux-full"));
  ASSERT_EQ(pane.WaitForEnd(), "0");
  std::vector<std::string> rows = pane.Rows();
  ASSERT_GE(rows.size(), 12u);
  EXPECT_EQ(rows[0].rfind(YELLOW + "\u2552\u2550", 0), 0u) << rows[0];
  EXPECT_NE(rows[1].find("\u2502 " + LIGHT_BLUE + "VANTOR v2.8"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find(YELLOW + "\u2502"), std::string::npos) << rows[1];
  EXPECT_EQ(WithoutEscapes(rows[2]), "\u2502" + std::string(45, ' ') + "\u2502");
  EXPECT_NE(rows[3].find("\u2502 " + WHITE), std::string::npos) << rows[3];
  EXPECT_EQ(rows[5].rfind("\u2558\u2550", 0), 0u) << rows[5];
  EXPECT_EQ(WithoutEscapes(rows[10]), "");
  // Row 12: the blank in light grey on black, then the X of the shell in
  // the terminal's own colours, right after it (the cursor was at column 2).
  EXPECT_EQ(WithoutEscapes(rows[11]), " X");
  std::size_t blank = rows[11].find("\x1b[37m\x1b[40m ");
  ASSERT_NE(blank, std::string::npos) << rows[11];
  std::string beforeX = rows[11].substr(blank, rows[11].find('X') - blank);
  EXPECT_TRUE(std::regex_search(beforeX, std::regex("\x1b\\[(0|39;49|39m\x1b\\[49)m")))
      << "colours not reset: " << beforeX;
  EXPECT_EQ(pane.Cursor(), "1 2 11\n");  // visible, just after the X
}

TEST(Terminal, BreakKeyEndsWith255AndAVisibleCursor) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  std::string directory = Board("tmux-break");
  Pane pane(directory);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // during the banner's tones
  pane.Tmux("send-keys C-c");
  ASSERT_EQ(pane.WaitForEnd(), "255") << WithoutEscapes(pane.Tmux("capture-pane -p"));
  std::string screen;
  for (const std::string& row : pane.Rows()) screen += WithoutEscapes(row) + "\n";
  std::size_t caret = screen.find("^C\n");
  ASSERT_NE(caret, std::string::npos) << screen;
  EXPECT_EQ(screen.find("^C", caret + 1), std::string::npos)
      << "echoed by the terminal: " << screen;
  EXPECT_EQ(pane.Cursor().substr(0, 1), "1");
  for (const char* bulletin : {"/MODEM.BBS", "/MODEM.CLR"}) {
    EXPECT_FALSE(FileExists(directory + bulletin)) << bulletin;
  }
}

}  // namespace
}  // namespace vantor::testing
