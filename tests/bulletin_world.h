// A fresh process for the bulletin tests: a text directory of its own
// (made current as well, so the files land in it however the text
// directory is taken from the node record), the palette set up, the date
// stamp of the examples and four bulletin names.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bulletin/bulletin_set.h"
#include "bulletin/bulletins.h"
#include "bulletin/combined_bulletin.h"
#include "bulletin/palette.h"
#include "platform_double.h"
#include "process_end.h"
#include "runtime/console.h"
#include "scratch_directory.h"
#include "settings/date_stamp.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"
#include "whole_files.h"

namespace vantor::test {

inline void SetTextDirectory(const std::string& text) {
  HostNodeRecord.bytes[kTextDirectoryOffset] = static_cast<std::uint8_t>(text.size());
  std::memcpy(&HostNodeRecord.bytes[kTextDirectoryOffset + 1], text.data(), text.size());
}

// How a run that was meant to end ended: its exit code and the failure
// report line, if one was shown.
struct RunEnd {
  int exitCode = -1;
  std::string report;
  std::string errorLine;  // the last line for the operator on stderr
};

// The bulletin stages of a run in their order, the lock aside.
inline void WriteAllBulletins() {
  WriteModemBulletin();
  WriteGeneralBulletin();
  WriteMessageBulletin();
  WriteDoorBulletin();
  PutBulletinsInPlace();
  JoinCombinedBulletinInAppendMode();
  RemoveNoneBulletins();
}

// One writer's stage, and the step that puts what it wrote in place.
inline void WriteAndPutInPlace(void (*writer)()) {
  writer();
  PutBulletinsInPlace();
}

inline RunEnd EndOf(const std::function<void()>& stage) {
  RunEnd end;
  end.exitCode = ExitCodeOf(stage).value_or(-1);
  for (int row = 1; row <= Screen.rows; ++row) {
    std::string text = ScreenRow(row);
    std::size_t at = text.find("Runtime error");
    if (at != std::string::npos) end.report = text.substr(at);
  }
  if (!Double.errorLines.empty()) end.errorLine = Double.errorLines.back();
  return end;
}

// Lowers the file-size limit of this process for one test, so a bulletin
// write stops where a full disk would stop it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

class BulletinWorld : public ::testing::Test {
 public:
  void SetUp() override {
    ResetProcess();
    scratch_.emplace("bulletins", test::ScratchDirectory::kEnter);
    directory_ = scratch_->Path().string() + "/";
    SetTextDirectory(directory_);
    SetUpAnsiPalette();
    DateStamp.Assign("01-05-96");
    NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
  }

  void TearDown() override { scratch_.reset(); }

  static void NameBulletins(const char* modem, const char* general, const char* message,
                            const char* door) {
    RunSettings.bulletinNames[BulletinKind::ModemConnection].Assign(modem);
    RunSettings.bulletinNames[BulletinKind::GeneralInformation].Assign(general);
    RunSettings.bulletinNames[BulletinKind::MessageInformation].Assign(message);
    RunSettings.bulletinNames[BulletinKind::DoorUsage].Assign(door);
  }

  static void UseAppendMode(const char* combinedName) {
    RunSettings = RunSettingsRecord{};
    RunSettings.appendMode = true;
    RunSettings.combinedName.Assign(combinedName);
  }

  // The text directory is taken from the node record once that is read;
  // until then the bulletins go to the current directory.
  static bool TextDirectoryFromRecord() { return !TextDirectory().Empty(); }

  std::string PathOf(const std::string& name) const { return directory_ + name; }

  std::string Read(const std::string& name) const { return ReadWholeFile(PathOf(name)); }

  void Write(const std::string& name, const std::string& bytes) const {
    WriteWholeFile(PathOf(name), bytes);
  }

  // Writes a file as the bulletin writers of this process do, through the
  // platform's create and commit: the join reads back only such files.
  void WriteCommitted(const std::string& name, const std::string& bytes) const {
    platform::FileHandle file;
    ASSERT_EQ(platform::CreateReplacing(PathOf(name), &file).ErrorNumber(), 0) << name;
    ASSERT_EQ(platform::WriteBytes(file, bytes.data(), bytes.size()).ErrorNumber(), 0) << name;
    ASSERT_EQ(platform::CommitCreated(file).ErrorNumber(), 0) << name;
  }

  // Empties the text directory, which stays the current one.
  void EmptyTextDirectory() const {
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
      std::filesystem::remove_all(entry.path());
    }
  }

  // Every entry of the text directory by name.
  std::set<std::string> Entries() const { return test::Entries(directory_); }

  std::optional<test::ScratchDirectory> scratch_;
  std::string directory_;
};

// The rows of a bulletin file, each without its CR LF.
inline std::vector<std::string> RowsOf(const std::string& file) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(file.substr(start, end - start));
  }
  if (start != file.size()) rows.push_back(file.substr(start));  // an unterminated tail
  return rows;
}

// A Colour row with every escape sequence, ESC "[" up to the next "m",
// taken out.
inline std::string WithoutEscapes(const std::string& row) {
  std::string shown;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\x1B' && i + 1 < row.size() && row[i + 1] == '[') {
      std::size_t end = row.find('m', i);
      if (end == std::string::npos) break;
      i = end;
      continue;
    }
    shown += row[i];
  }
  return shown;
}

}  // namespace vantor::test
