#include "settings/host_node.h"

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/host_path.h"
#include "base/printable_text.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/host_files.h"
#include "runtime/run_end.h"
#include "settings/bbs_name.h"

namespace vantor {

HostNodeRecordBytes HostNodeRecord;
ReadEntry NodeFile;

namespace {

constexpr FailureSite kSaveDirectorySite = SiteOf(FailureSiteName::SaveDirectory);
constexpr FailureSite kChangeDriveSite = SiteOf(FailureSiteName::ChangeDrive);
constexpr FailureSite kChangeDirectorySite = SiteOf(FailureSiteName::ChangeDirectory);
constexpr FailureSite kReadRecordSite = SiteOf(FailureSiteName::ReadNodeRecord);
constexpr FailureSite kShortRecordSite = SiteOf(FailureSiteName::ShortNodeRecord);
constexpr FailureSite kCloseNodeFileSite = SiteOf(FailureSiteName::CloseNodeFile);
constexpr FailureSite kReturnSite = SiteOf(FailureSiteName::ReturnToDirectory);
constexpr FailureSite kRunAsOwnerSite = SiteOf(FailureSiteName::RunAsNodeFileOwner);

constexpr std::string_view kNodeFileName = "SFNODE.DAT";
constexpr std::size_t kSfPathLimit = 127;

void FailIfFailed(const OperationResult& result, FailureSite site) {
  if (result.Failed()) RunFailureReport(result, site);
}

[[noreturn]] void ShowNodeFileNotFound(const OperationResult& opened) {
  EndWithOwnMessage(NotFoundLine(kNodeFileName, opened),
                    " ■ Sorry... SFNODE.DAT Was Not Found"_cp437, {}, ColourAtEnd::kLightGrey,
                    CursorAtEnd::kRestored);
}

// A drive map the run cannot use ends it before any path is looked up,
// rather than letting its drives look unmapped.
[[noreturn]] void ShowDriveMapNotValid(const platform::DriveMapFault& fault) {
  FailureLineText line("vantor: VANTOR_DRIVES is not valid: the entry \"");
  AppendPrintable(line, fault.entry);
  line.Append("\" ");
  line.Append(fault.reason);
  EndWithOwnMessage(line, " ■ Sorry... VANTOR_DRIVES Is Not Valid"_cp437, {},
                    ColourAtEnd::kLightGrey, CursorAtEnd::kRestored);
}

void GoToHostDirectory() {
  HostDirectoryChange change = PlanHostDirectoryChange(platform::EnvironmentValue("SFPATH"));
  if (change.drive != 0) FailIfFailed(platform::ChangeToDrive(change.drive), kChangeDriveSite);
  if (!change.directory.empty()) {
    FailIfFailed(platform::ChangeDirectory(change.directory), kChangeDirectorySite);
  }
}

// A root run over the board account's node file acts with that account's
// powers from here on, before a byte of the file is read: the directories
// that the node record names, and every file in them, are the account's to
// reach, and root's own stay out of reach whatever the record says.
void RunAsTheNodeFilesOwner(const FileHandle& nodeFile) {
  platform::AccountName owner;
  bool changed = false;
  OperationResult ran = platform::RunAsOwnerOf(nodeFile, &changed, &owner);
  FixedBytes<320> account(owner);
  account.Append(", the owner of SFNODE.DAT");
  if (ran.Failed()) {
    ran.path.Assign(account);  // the site's line names the account where others name a file
    RunFailureReport(ran, kRunAsOwnerSite);
  }
  // A dry run writes its report and, on a failure, that failure's line only.
  if (!changed || ScreenHidden()) return;
  FailureLineText line("vantor: running as ");
  AppendPrintable(line, account);
  InformOperator(line);
}

void ReadFirstRecord() {
  FileHandle file;
  // The node file is only read, so a read-only or host-owned file is fine.
  OperationResult opened = OpenForReadingActingOnSignals(kNodeFileName, &file);
  NoteOpenTried(NodeFile, opened, file);
  if (opened.Failed()) ShowNodeFileNotFound(opened);
  RunAsTheNodeFilesOwner(file);

  HostNodeRecordBytes record;
  std::size_t filled = 0;
  while (filled < sizeof record.bytes) {
    std::size_t got =
        ReadOrFail(file, record.bytes + filled, sizeof record.bytes - filled, kReadRecordSite);
    if (got == 0) RunFailureReport(ResultOf(ErrorCode::kShortRecord, file.path), kShortRecordSite);
    filled += got;
  }
  CloseReadingOrFail(file, kCloseNodeFileSite);
  HostNodeRecord = record;
}

}  // namespace

ByteString LengthPrefixedText(const HostNodeRecordBytes& record, int offset) {
  const std::uint8_t* text = record.bytes + offset;
  static_assert(kTextDirectoryOffset + 1 + 255 <= kHostNodeRecordSize);
  return ByteString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
}

ByteString LogDirectory() { return LengthPrefixedText(HostNodeRecord, kLogDirectoryOffset); }
ByteString TextDirectory() { return LengthPrefixedText(HostNodeRecord, kTextDirectoryOffset); }

HostDirectoryChange PlanHostDirectoryChange(std::string_view sfPath) {
  std::string_view value = sfPath.substr(0, kSfPathLimit);
  HostDirectoryChange change;
  if (char drive = LeadingDrive(value); drive != 0) {
    change.drive = drive;
    if (value.size() == 2) return change;
  }
  change.directory = value;
  return change;
}

void LoadHostNodeRecord() {
  if (platform::DriveMapFault fault; !platform::DriveMapWellFormed(&fault)) {
    ShowDriveMapNotValid(fault);
  }
  LoadBbsName();
  platform::DirectoryHandle startDirectory = platform::kNoDirectory;
  FailIfFailed(platform::HoldCurrentDirectory(&startDirectory), kSaveDirectorySite);
  GoToHostDirectory();
  ReadFirstRecord();
  FailIfFailed(platform::ReturnToDirectory(startDirectory), kReturnSite);
}

}  // namespace vantor
