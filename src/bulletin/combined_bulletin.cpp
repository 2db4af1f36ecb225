#include "bulletin/combined_bulletin.h"

#include "base/dos_lines.h"
#include "bulletin/bulletin_file.h"
#include "bulletin/bulletin_path.h"
#include "runtime/interrupted_line.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

constexpr FailureSite kCreateCombined = SiteOf(FailureSiteName::CreateCombined);
constexpr FailureSite kWriteCombined = SiteOf(FailureSiteName::WriteCombined);
constexpr FailureSite kCommitCombined = SiteOf(FailureSiteName::CommitCombined);
constexpr FailureSite kOpenTemporary = SiteOf(FailureSiteName::OpenTemporary);
constexpr FailureSite kReadTemporary = SiteOf(FailureSiteName::ReadTemporary);
constexpr FailureSite kCloseTemporary = SiteOf(FailureSiteName::CloseTemporary);
constexpr FailureSite kEraseTemporary = SiteOf(FailureSiteName::EraseTemporary);
constexpr FailureSite kEraseNonePlain = SiteOf(FailureSiteName::EraseNonePlain);
constexpr FailureSite kEraseNoneColour = SiteOf(FailureSiteName::EraseNoneColour);

// A temporary bulletin being copied.
struct TemporaryFileSource {
  FileHandle handle;
};

HostPath InTextDirectory(std::string_view name, std::string_view extension) {
  HostPath path(TextDirectory());
  path.Append(name);
  path.Append(extension);
  return path;
}

// Copies one temporary bulletin line by line, each line followed by CR LF.
// The last line is copied when it has bytes; a file without any line end,
// even an empty one, gives one row. The file is the program's own, its
// lines ended by CR LF, so a lone LF is kept as an ordinary byte.
void CopyLines(TemporaryFileSource& source, BulletinFile& combined) {
  DosLineReader reader{LineEnds::kReturn};
  ByteString line;
  bool anyRow = false;
  char block[4096];
  while (!reader.ended) {
    std::size_t got = ReadOrFail(source.handle, block, sizeof block, kReadTemporary);
    if (got == 0) break;
    std::string_view bytes(block, got);
    while (!bytes.empty() && !reader.ended) {
      DosLineStep step = TakeDosLine(reader, bytes, line);
      bytes.remove_prefix(step.taken);
      if (!step.lineEnded) continue;
      WriteToBulletinFile(combined, line);
      WriteToBulletinFile(combined, "\r\n");
      line.Assign({});
      anyRow = true;
    }
  }
  if (!line.Empty() || !anyRow) {
    WriteToBulletinFile(combined, line);
    WriteToBulletinFile(combined, "\r\n");
  }
}

void JoinForm(BulletinForm form) {
  BulletinFile combined =
      CreateBulletinFile(CombinedBulletinPath(form), kCreateCombined, kWriteCombined);
  for (const BulletinKindRow& kind : kBulletinKinds) {
    if (kind.temporaryName.empty()) continue;  // not written in append mode
    HostPath temporary = BulletinPath(kind.kind, form);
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

HostPath CombinedBulletinPath(BulletinForm form) {
  return InTextDirectory(RunSettings.combinedName, FormExtension(form));
}

void JoinCombinedBulletin() {
  JoinForm(BulletinForm::Plain);
  RunOutput.combinedPlainInPlace = true;
  JoinForm(BulletinForm::Colour);
  RunOutput.bulletinsInPlace = true;
}

void JoinCombinedBulletinInAppendMode() {
  if (RunSettings.appendMode) JoinCombinedBulletin();
}

bool IsNoneName(std::string_view bulletinName) { return bulletinName == "NONE"; }

void RemoveNoneBulletins() {
  bool anyNone = false;
  for (const ByteString& name : RunSettings.bulletinNames) anyNone = anyNone || IsNoneName(name);
  if (!anyNone) return;
  // The set put in place holds no file of a kind named NONE: these are
  // earlier files, which may be there or not.
  EraseIfPresentOrFail(InTextDirectory("NONE", ".BBS"), kEraseNonePlain);
  EraseIfPresentOrFail(InTextDirectory("NONE", ".CLR"), kEraseNoneColour);
}

}  // namespace vantor
