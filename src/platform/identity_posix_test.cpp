// The identity a root run takes from a file of another account. Each case
// runs in a child process of its own, which the change would otherwise
// leave as that account for the rest of the tests.
#include "platform/identity_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scratch_directory.h"

namespace vantor::platform {
namespace {

using test::MakeDirectories;
using test::ScratchDirectory;
using test::WriteWholeFile;

constexpr uid_t kBoardUser = 3000;
constexpr gid_t kBoardGroup = 2000;
constexpr uid_t kNobody = 65534;

// What the child found after RunAsOwnerOf.
struct Outcome {
  bool arranged = true;  // the child could take away what the case asks
  int error = -1;
  bool changed = false;
  bool identityChanged = false;  // as the rest of the platform sees it
  char owner[64] = {};
  char reason[96] = {};
  uid_t uids[3] = {};  // real, effective, saved
  gid_t gids[3] = {};
  int groupCount = 0;
  gid_t groups[64] = {};
  int noNewPrivileges = -1;
  bool rootTakenBack = false;  // after the call, by the test itself
  bool readThroughDrive = false;
};

// Runs `body` and RunAsOwnerOf on `file` in a child process, and gives what
// the child found. `before` may take powers away first; false when it
// cannot.
Outcome InChild(const std::string& file, const std::function<bool()>& before,
                const std::function<bool()>& after = {}) {
  int channel[2];
  EXPECT_EQ(::pipe(channel), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    Outcome outcome;
    outcome.arranged = !before || before();
    FileHandle opened;
    opened.descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (outcome.arranged && opened.IsOpen()) {
      AccountName owner;
      OperationResult ran = RunAsOwnerOf(opened, &outcome.changed, &owner);
      outcome.error = ran.ErrorNumber();
      outcome.identityChanged = IdentityChanged();
      std::memcpy(outcome.owner, owner.bytes, std::min(owner.length, sizeof outcome.owner - 1));
      std::string_view reason = ran.reason;
      std::memcpy(outcome.reason, reason.data(),
                  std::min(reason.size(), sizeof outcome.reason - 1));
      ::getresuid(&outcome.uids[0], &outcome.uids[1], &outcome.uids[2]);
      ::getresgid(&outcome.gids[0], &outcome.gids[1], &outcome.gids[2]);
      outcome.groupCount = ::getgroups(64, outcome.groups);
      outcome.noNewPrivileges = ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0);
      outcome.readThroughDrive = after && after();
      outcome.rootTakenBack = ::setuid(0) == 0 || ::seteuid(0) == 0;
    }
    ssize_t written = ::write(channel[1], &outcome, sizeof outcome);
    ::_exit(written == sizeof outcome ? 0 : 1);
  }
  ::close(channel[1]);
  Outcome outcome;
  outcome.arranged = false;
  ssize_t got = ::read(channel[0], &outcome, sizeof outcome);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(got, static_cast<ssize_t>(sizeof outcome));
  return outcome;
}

// Takes capabilities out of this process's effective and permitted sets.
bool DropCapabilities(std::initializer_list<int> capabilities) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (int capability : capabilities) {
    std::uint32_t bit = std::uint32_t{1} << (capability % 32);
    data[capability / 32].effective &= ~bit;
    data[capability / 32].permitted &= ~bit;
    data[capability / 32].inheritable &= ~bit;
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

bool BecomeBoardUser() {
  gid_t groups[] = {kBoardGroup};
  return ::setgroups(1, groups) == 0 && ::setgid(kBoardGroup) == 0 && ::setuid(kBoardUser) == 0;
}

std::vector<gid_t> GroupsOf(const passwd& account) {
  std::vector<gid_t> groups(256);
  int count = static_cast<int>(groups.size());
  if (::getgrouplist(account.pw_name, account.pw_gid, groups.data(), &count) < 0) return {};
  groups.resize(static_cast<std::size_t>(count));
  std::sort(groups.begin(), groups.end());
  return groups;
}

std::vector<gid_t> SortedGroups(const Outcome& outcome) {
  std::vector<gid_t> groups(outcome.groups, outcome.groups + std::max(outcome.groupCount, 0));
  std::sort(groups.begin(), groups.end());
  return groups;
}

class RunAsOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another account";
  }

  std::string FileOf(uid_t owner, gid_t group) {
    std::string file = scratch / ("owned-" + std::to_string(owner));
    WriteWholeFile(file, "node record");
    EXPECT_EQ(::chown(file.c_str(), owner, group), 0);
    return file;
  }

  ScratchDirectory scratch;
};

// The account takes its groups and its uid for good: all three uids and
// gids, no new privileges, and no way back to root.
TEST_F(RunAsOwnerTest, TakesTheAccountOfTheFilesOwnerForGood) {
  const passwd* nobody = ::getpwuid(kNobody);
  const struct {
    const char* what;
    uid_t owner;
    std::string name;
    gid_t group;                // the primary group taken
    std::vector<gid_t> groups;  // the supplementary groups taken
  } cases[] = {
      {"an account without an entry", kBoardUser, "3000", kBoardGroup, {kBoardGroup}},
      {"an account of the password database", kNobody, nobody ? nobody->pw_name : "",
       nobody ? nobody->pw_gid : 0, nobody ? GroupsOf(*nobody) : std::vector<gid_t>{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.name.empty()) {
      std::cout << "skipped (no account " << c.owner << "): " << c.what << "\n";
      continue;
    }
    Outcome outcome = InChild(FileOf(c.owner, kBoardGroup), {});
    EXPECT_EQ(outcome.error, 0) << outcome.reason;
    EXPECT_TRUE(outcome.changed);
    EXPECT_TRUE(outcome.identityChanged);
    EXPECT_EQ(std::string(outcome.owner), c.name);
    for (uid_t uid : outcome.uids) EXPECT_EQ(uid, c.owner);
    for (gid_t gid : outcome.gids) EXPECT_EQ(gid, c.group);
    EXPECT_EQ(SortedGroups(outcome), c.groups);
    EXPECT_EQ(outcome.noNewPrivileges, 1);
    EXPECT_FALSE(outcome.rootTakenBack);
  }
}

// Root's own file, or a run that is not root, leaves the process as it is.
TEST_F(RunAsOwnerTest, ChangesNothingForRootsFileOrARunThatIsNotRoot) {
  const struct {
    const char* what;
    uid_t owner;
    bool asBoardUser;
    uid_t uid;
  } cases[] = {{"root's own file", 0, false, 0},
               {"a run as another account", kNobody, true, kBoardUser}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = FileOf(c.owner, 0);
    ::chmod(file.c_str(), 0644);
    Outcome outcome = InChild(file, c.asBoardUser ? BecomeBoardUser : std::function<bool()>{});
    ASSERT_TRUE(outcome.arranged);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_FALSE(outcome.changed);
    EXPECT_FALSE(outcome.identityChanged);
    for (uid_t uid : outcome.uids) EXPECT_EQ(uid, c.uid);
    EXPECT_EQ(outcome.noNewPrivileges, 0);
  }
}

// A root without the power to change groups, and one whose powers would
// survive the change (a container's secure bits): the change fails and
// says why.
TEST_F(RunAsOwnerTest, AChangeThatCannotBeMadeWholeFails) {
  const struct {
    const char* what;
    std::function<bool()> before;
    const char* reason;
  } cases[] = {
      {"no power to set groups", [] { return DropCapabilities({CAP_SETGID}); },
       "Operation not permitted"},
      {"powers kept across setuid",
       [] { return ::prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP, 0, 0, 0) == 0; },
       "root could still be taken back after the change"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome = InChild(FileOf(kBoardUser, kBoardGroup), c.before);
    if (!outcome.arranged) {
      std::cout << "skipped (this root cannot take that power away): " << c.what << "\n";
      continue;
    }
    EXPECT_EQ(outcome.error, 5);
    EXPECT_FALSE(outcome.changed);
    EXPECT_EQ(std::string(outcome.reason), c.reason);
    EXPECT_EQ(std::string(outcome.owner), "3000");
  }
}

// Root's drive table in a directory of root's alone: after the change each
// drive letter still leads to the directory the table gave it, which the
// account reaches with its own powers: one that it may enter, and not one
// inside root's own directory.
TEST_F(RunAsOwnerTest, DriveLettersLeadWhereTheyLedForRoot) {
  std::string whyNot;
  std::string shared = test::MakeSharedScratchDirectory("drive-table", &whyNot);
  if (shared.empty()) GTEST_SKIP() << "another user could not reach the drives: " << whyNot;
  auto at = [&shared](const std::string& relative) { return shared + "/" + relative; };
  MakeDirectories(at("root-only/wine/dosdevices"));
  for (const char* root : {"drive_c", "root-only/drive_d"}) {
    MakeDirectories(at(std::string(root) + "/LOGS"));
    WriteWholeFile(at(std::string(root) + "/LOGS/Callers.Log"), "line 1\r\n");
  }
  ::symlink(at("drive_c").c_str(), at("root-only/wine/dosdevices/c:").c_str());
  ::symlink("../../drive_d", at("root-only/wine/dosdevices/d:").c_str());
  ASSERT_EQ(::chmod(at("root-only").c_str(), 0700), 0);
  ::setenv("WINEPREFIX", at("root-only/wine").c_str(), 1);
  Outcome outcome = InChild(FileOf(kBoardUser, kBoardGroup), {}, [] {
    FileHandle log;
    char bytes[16];
    std::size_t got = 0;
    return OpenForReading("C:\\LOGS\\CALLERS.LOG", &log).ErrorNumber() == 0 &&
           ReadBytes(log, bytes, sizeof bytes, &got).ErrorNumber() == 0 &&
           std::string(bytes, got) == "line 1\r\n" &&
           OpenForReading("D:\\LOGS\\CALLERS.LOG", &log).ErrorNumber() == 5;
  });
  ::unsetenv("WINEPREFIX");
  EXPECT_TRUE(outcome.changed);
  EXPECT_TRUE(outcome.readThroughDrive);
}

}  // namespace
}  // namespace vantor::platform
