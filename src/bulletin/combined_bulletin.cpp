#include "bulletin/combined_bulletin.h"

#include "bulletin/bulletin_file.h"
#include "bulletin/bulletin_path.h"
#include "bulletin/join_line_reader.h"
#include "run/host_node.h"
#include "run/run_settings.h"

namespace vantor {

namespace {

constexpr std::uint16_t kSegment = 0x3600;
constexpr FailureSite kCreateCombined{kSegment, 0x0010};
constexpr FailureSite kWriteCombined{kSegment, 0x0020};
constexpr FailureSite kCommitCombined{kSegment, 0x0030};
constexpr FailureSite kOpenTemporary{kSegment, 0x0040};
constexpr FailureSite kReadTemporary{kSegment, 0x0050};
constexpr FailureSite kCloseTemporary{kSegment, 0x0060};
constexpr FailureSite kEraseTemporary{kSegment, 0x0070};
constexpr FailureSite kEraseNonePlain{kSegment, 0x0080};
constexpr FailureSite kEraseNoneColour{kSegment, 0x0090};

constexpr BulletinKind kKinds[] = {BulletinKind::ModemConnection, BulletinKind::GeneralInformation,
                                   BulletinKind::MessageInformation, BulletinKind::DoorUsage};

// A temporary bulletin read in blocks, as a source for the line reader.
struct TemporaryFileSource {
  FileHandle handle = platform::kNoFile;
  char block[4096];
  std::size_t next = 0;
  std::size_t end = 0;
  bool ended = false;

  bool Peek(char& byte) {
    if (next == end && !ended) {
      end = ReadOrFail(handle, block, sizeof block, kReadTemporary);
      next = 0;
      ended = end == 0;
    }
    if (next == end) return false;
    byte = block[next];
    return true;
  }
  void Skip() { ++next; }
};

HostPath InTextDirectory(std::string_view name, std::string_view extension) {
  HostPath path(TextDirectory());
  path.Append(name);
  path.Append(extension);
  return path;
}

// Copies one temporary bulletin; the end test follows the write, so even an
// empty file gives one row.
void CopyLines(TemporaryFileSource& source, BulletinFile& combined) {
  ByteString line;
  do {
    ReadJoinLine(source, line);
    WriteToBulletinFile(combined, line);
    WriteToBulletinFile(combined, "\r\n");
  } while (!AtJoinEnd(source));
}

void JoinForm(BulletinForm form) {
  BulletinFile combined =
      CreateBulletinFile(InTextDirectory(RunSettings.combinedName, FormExtension(form)),
                         kCreateCombined, kWriteCombined);
  for (BulletinKind kind : kKinds) {
    HostPath temporary = BulletinPath(kind, form);
    TemporaryFileSource source;
    // Only the file this run wrote is read: one put in its place (a link
    // to a file the board may not read, say) is refused before any byte
    // of it is copied into the public bulletin.
    source.handle = OpenCommittedOrFail(temporary, kOpenTemporary);
    CopyLines(source, combined);
    CloseReadingOrFail(source.handle, kCloseTemporary);
    // Its lines reach the system before the file is erased, so a write
    // that fails leaves every temporary file not yet copied.
    FlushBulletinFile(combined);
    EraseOrFail(temporary, kEraseTemporary);
  }
  CommitBulletinFile(combined, kCommitCombined);
}

}  // namespace

void JoinCombinedBulletin() {
  JoinForm(BulletinForm::Plain);
  JoinForm(BulletinForm::Colour);
}

bool IsNoneName(std::string_view bulletinName) { return bulletinName == "NONE"; }

void RemoveNoneBulletins() {
  bool anyNone = false;
  for (int kind = 1; kind <= 4; ++kind)
    anyNone = anyNone || IsNoneName(RunSettings.bulletinNames[kind]);
  if (!anyNone) return;
  EraseOrFail(InTextDirectory("NONE", ".BBS"), kEraseNonePlain);
  EraseOrFail(InTextDirectory("NONE", ".CLR"), kEraseNoneColour);
}

}  // namespace vantor
