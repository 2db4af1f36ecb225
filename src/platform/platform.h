// The one header through which the program reaches the operating system.
//
// Everything here is a free function, in two parts of their own libraries.
// The program links both POSIX parts (vantor_host_files and vantor_system);
// in-process tests link the host files part with a test double of the
// system part (tests/platform_double.cpp), which records the screen, tones
// and waits on a virtual clock and turns the end of the process into an
// exception. The system part uses the host files part (the end of the
// process abandons the files still being created); the host files part
// uses nothing of the system part.
//
// File operations take paths as the host writes them ("C:\SF\TEXT\", "LOGS\",
// or a POSIX path) and give an OperationResult (base/operation_result.h):
// the platform's own code (never errno itself, which it keeps beside),
// why in the operator's words, and the entry the operation concerns. A path
// that holds a byte below 32 is refused with kPathNotFound. Below the roots
// that the operator's settings name (a drive's root, "/", the current
// directory), a symbolic link in any part of a path is followed only when
// root or the run's user owns it; any other is refused with kAccessDenied.
// Once locked, the text directory is the directory every later path to it
// reaches.
//
// The POSIX parts keep what they must remember in tables of their own,
// each in the file of its concept, for the whole process and never reset:
// the held directories (path_walk_posix.cpp), the files being created and
// those committed, the locks and open inputs, the identity a root run
// took and the drive table kept for it, the error lines kept or held
// back, the terminal mirror, the signals recorded and the speaker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_string.h"
#include "base/operation_result.h"

namespace vantor {
struct ScreenModel;
}

namespace vantor::platform {

// ---------------------------------------------------------------------------
// System part: console mirror, tones, clock, signals, the operator's error
// lines and standard output, end of the process. Replaced by the test
// double in in-process tests.

struct ConsoleStartup {
  int columns = 80;
  int rows = 25;
  int textMode = 3;         // the start-up text mode (3, plus 256 above 25 rows)
  bool isTerminal = false;  // the screen is mirrored to a real terminal
};

// Called once before anything is drawn. On a terminal the keyboard echo is
// off from here to the end of the process, so keys typed during the run do
// not land in the mirrored screen.
ConsoleStartup StartConsole();

// The screen model changed. The mirror may defer the terminal write (it is
// throttled to a few dozen updates a second); FlushConsole forces it.
void ConsoleChanged(const ScreenModel& screen);
void FlushConsole(const ScreenModel& screen);

// The tones and their waits are for someone at the terminal: in the
// no-terminal mode of StartConsole (standard output no terminal, or TERM
// unset, empty or "dumb") no tone sounds and a wait returns at once.
void StartTone(std::uint16_t hertz);
void StopTone();
void Beep();  // the short beep of byte 7
void Wait(std::uint16_t milliseconds);

// Milliseconds of a monotonic clock, for the waits that are not tones.
std::int64_t MonotonicMilliseconds();
// Sleeps for `milliseconds`, in every mode; returns early when a signal
// arrives (SignalPending), for the caller to act on it.
void Pause(std::uint16_t milliseconds);

struct LocalDate {
  int year = 0;   // four digits
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};
// Today's local date and the moment it was read, from one reading of the
// clock, so that the two always agree.
struct DateAndTime {
  LocalDate date;
  std::int64_t secondsSince1970 = 0;  // since 1970-01-01 00:00 UTC
};
DateAndTime TodaysDateAndTime();

// Signals are recorded by their handlers and acted on by the core.
// SIGXFSZ, SIGPIPE and SIGTTOU are ignored: a file-size limit or a reader of
// the screen that has gone fails the write instead, and a run in the
// background of its terminal draws its screen all the same.
void InstallSignalHandlers();
// Whether any of the signals below has arrived: the one test made at every
// console write (the scan makes one for every line of the log), so that
// the others are asked only when something is pending.
bool SignalPending();
bool UserBreakPending();  // SIGINT arrived
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 or SIGALRM arrived: restores
// the terminal and ends the process by that signal. Returns only when no
// such signal is pending. A signal that was ignored when the process started
// (nohup) stays ignored. The suspend key (SIGTSTP) is acted on here too: the
// terminal restored, the process stopped, and the screen drawn afresh when
// it is continued; so are a new terminal size (SIGWINCH) and a continue
// after a stop from elsewhere (SIGCONT): the screen drawn afresh.
void ActOnTerminationSignal(const ScreenModel& screen);

// Ends the process with `exitCode`. On a terminal the mirror is brought up
// to date, the cursor shown and the colours reset; otherwise the screen
// model is written to stdout as text. When that write fails, one line on
// stderr tells why, and an `exitCode` of 0 becomes the write's error number
// (101 for a full device, 32 for a reader that has gone). Files still being
// created are abandoned, so no partial or temporary file is left behind.
[[noreturn]] void EndProcess(const ScreenModel& screen, int exitCode);

// Ends the process with `exitCode` before the console was started: nothing
// of the screen is written, to the terminal or as text. For the words that
// answer on standard output and leave the terminal alone.
[[noreturn]] void EndProcessWithoutScreen(int exitCode);

// One line for the operator on standard error: `line` without its line end,
// which is added. Out of a terminal it is written at once. On a terminal,
// standard error is the screen: the lines are kept and written when the
// process ends, after the terminal is restored.
void WriteErrorLine(std::string_view line);

// A line that only informs, as the run goes on (a wait for the lock):
// written as WriteErrorLine writes it, unless the output is quiet.
void WriteInformingLine(std::string_view line);

// --quiet. From here, when the screen is not mirrored to a terminal, the
// end of the process writes no screen, and the lines of WriteInformingLine
// are held back: they are written just before the next line of
// WriteErrorLine (the run then fails), or when the process ends with a code
// other than 0 or by a signal, and dropped when it ends with 0. On a
// terminal nothing changes.
void MakeOutputQuiet();

// Bytes on standard output, for the words that answer there rather than on
// the screen. Gives the failure of the write, if any (kDiskFull for a full
// device).
OperationResult WriteStandardOutput(std::string_view bytes);

// ---------------------------------------------------------------------------
// Host files part: the real file system seen through the host's DOS paths.
// Linked by the program and by in-process tests alike.

// How a path given to the host files is written: as the host writes its
// paths (above), or as a POSIX path that the operator gives for a file of
// the program's own (the history, the web page, the metrics): split at
// "/" alone, with no drive, its names taken exactly as they are (no
// letter-case match), and its links followed by the same rule as every
// other path's.
enum class PathForm { kHost, kPosix };

// A file open for reading or being created, with the entry it was opened
// as (as OperationResult::path names it), which every failure on it names.
struct FileHandle {
  int descriptor = -1;
  HostPath path;

  bool IsOpen() const { return descriptor >= 0; }
};

// Opens an existing file for reading only: a regular file of any owner, or
// a FIFO of the run's user; anything else (a directory, a device, another
// account's FIFO) is refused with kAccessDenied. Gives kInterrupted when a
// signal cut its wait short (a FIFO whose writer is slow or absent): the
// caller acts on the pending signals (SignalPending), then calls again if
// the run goes on. The host files never ask for the pending signals
// themselves. A regular file is read only up to the size it had at the
// open, whatever is added to it since; a FIFO to its end. The file of a
// POSIX path is the program's own, and a regular file alone: a FIFO is
// refused there too.
OperationResult OpenForReading(std::string_view hostPath, FileHandle* file,
                               PathForm form = PathForm::kHost);
// Reads up to `capacity` bytes; `*got` is 0 at the end of the file. May
// give kInterrupted, as the open does.
OperationResult ReadBytes(const FileHandle& file, void* buffer, std::size_t capacity,
                          std::size_t* got);
// The next part of a file opened by OpenForReading: up to `capacity` bytes
// read into the buffer, or, where a regular file has a hole (SEEK_HOLE),
// the hole's length, passed over without reading: bytes that are all 0.
struct InputPart {
  std::size_t bytes = 0;
  std::uint64_t zeros = 0;  // both 0 at the end of the file
};
OperationResult ReadInputPart(const FileHandle& file, void* buffer, std::size_t capacity,
                              InputPart* part);
// The next read of a regular file starts at `offset` (from its start, at
// most the size it had at the open).
OperationResult SeekReading(const FileHandle& file, std::int64_t offset);
OperationResult CloseReading(const FileHandle& file);
// Which file is open as `file` and when it last changed, through the
// handle: two opens of one name that give the same identity read the same
// bytes, since a file put in place by a rename is another inode and a
// write where it stands changes its status time, which no caller can set.
struct FileIdentity {
  std::int64_t device = 0;
  std::int64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};
// All 0 when the system cannot tell.
FileIdentity IdentityOfOpenFile(const FileHandle& file);

// The size of the file open as `file`, through the handle whatever its name
// now leads to: 0 for a FIFO, and when the system cannot tell.
std::int64_t SizeOfOpenFile(const FileHandle& file);

// Creates a file that replaces `hostPath` only when PutCreatedInPlace
// succeeds: until then the earlier file, if any, is untouched and the new
// content is invisible. An existing entry whose name differs only in letter
// case is the one replaced, and the new file takes over its permissions
// (without the set-user-ID, set-group-ID and sticky bits). A directory, a
// link of another account and a file without any write bit are refused
// with kAccessDenied, root's run included (the last unless it is
// `ownTemporary`: a file of the program's own making, which root may
// replace).
OperationResult CreateReplacing(std::string_view hostPath, FileHandle* file,
                                bool ownTemporary = false, PathForm form = PathForm::kHost);
// A write that stores fewer bytes than given fails with kDiskFull.
OperationResult WriteBytes(const FileHandle& file, const void* bytes, std::size_t count);
// Ends the writing of the new file: its content on the disk, the earlier
// file's group taken over (kAccessDenied when it cannot be kept), and the
// file closed for writing; `file` then reads it back from its start. It
// stays invisible until PutCreatedInPlace.
OperationResult FinishCreated(const FileHandle& file);
// Puts the new file in place of the old one (finishing it first when it is
// not yet), after the refusals of CreateReplacing are checked again through
// the directory it was created in, and lets `file` go.
OperationResult PutCreatedInPlace(const FileHandle& file);
// FinishCreated and PutCreatedInPlace in one, for a file of its own.
OperationResult CommitCreated(const FileHandle& file);
// A group that a commit could not keep, in a process that RunAsOwnerOf made
// another account's: the new file has that account's primary group.
struct ReplacedGroup {
  std::int64_t earlier = 0;  // the earlier file's
  std::int64_t taken = 0;    // the new file's
};
// After a PutCreatedInPlace (or CommitCreated) that succeeded: whether it
// gave the new file the account's primary group in place of the earlier
// file's, and which.
bool GroupReplacedAtLastCommit(ReplacedGroup* replaced);
// Throws the new content of `file` away; the old file stays as it was.
void AbandonCreated(const FileHandle& file);
// Abandons every file still being created; called as the process ends.
void AbandonAllCreated();

// Opens for reading a file that this process committed, as CommitCreated
// left it: an entry that is now a link (other than one the create itself
// would follow), another file or no regular file at all is refused with
// kAccessDenied.
OperationResult OpenCommittedForReading(std::string_view hostPath, FileHandle* file);

OperationResult EraseFile(std::string_view hostPath);

// An account's name as the system's user database gives it.
using AccountName = FixedBytes<256>;
// When this process runs as root (effective user) and `file` belongs to
// another account, takes that account's identity for the rest of the
// process, as su does: its groups from the group database and its primary
// group from the password database (the file's gid alone for an account
// that has no entry there), then its uid; then sets no-new-privileges and
// makes sure that root cannot be taken back. The drive table is kept
// first: each drive letter leads to the directory it led to for root,
// which the account then reaches with its own powers.
// `*changed` tells whether it did; `*owner` is the account's name, or its
// uid in digits when it has none. Gives the failure of the step that
// failed, if any (kAccessDenied, with its reason, when root could still be
// taken back): the process's identity may then be half changed, and the
// run must end.
OperationResult RunAsOwnerOf(const FileHandle& file, bool* changed, AccountName* owner);

// Tries once, without waiting (flock LOCK_EX|LOCK_NB), to lock the
// directory that holds `hostPath`'s entry, for the rest of the process, so
// that two runs never write the same board's files at once. Locked (or on a
// file system without locks), that directory is held as the text
// directory: every later path with the same directory text (from the same
// current directory) leads into it, whatever is renamed, removed or put in
// its place on the way. Succeeds when locked, when this process holds it
// already, when the file system has no locks (ENOLCK, EOPNOTSUPP: the run
// goes on unlocked), and when the directory does not exist (its creates
// then report that); gives kLockViolation when another process holds it,
// and any other failure to look the directory up or open it. The path is
// the directory's.
OperationResult TryLockDirectoryOf(std::string_view hostPath);

// Tries once, as TryLockDirectoryOf does, to lock the directory that holds
// `path`'s entry, a second one after the text directory's: for a file of
// the program's own that lives apart from the bulletins. When it is the
// text directory (the same device and inode, through the handles), that
// lock covers it and nothing more is locked. Either way the directory is
// held from here: every later path with the same directory text leads into
// it. A directory that does not exist is no failure here.
OperationResult TryLockSecondDirectoryOf(std::string_view path, PathForm form = PathForm::kHost);

// What a create of `hostPath` (CreateReplacing, then CommitCreated) would
// meet, found without creating, changing or locking anything.
enum class EntryKind { kMissing, kRegularFile, kDirectory, kOther };
struct EntryProbe {
  EntryKind kind = EntryKind::kMissing;  // what the entry leads to
  std::int64_t size = 0;                 // of a regular file
  bool refusedAtCommit = false;          // the refusal would come when the file is put in place
};
// Succeeds when a run could create or replace the file, else gives the
// failure the create or its commit would end the run with. Its path is the
// entry's, left empty when the walk names none (a drive that no table maps,
// a path too long).
OperationResult ProbeEntry(std::string_view hostPath, EntryProbe* probe,
                           PathForm form = PathForm::kHost);

// The file a create of `hostPath` would replace, as the create reaches it
// (the letter-case match made, the links it follows followed), so that two
// paths can be told to name one file: the directory and the entry's name
// there, and the file's own identity when there is one. Fails, naming
// nothing reached, when the walk does not reach the entry's directory.
struct EntryIdentity {
  std::uint64_t directoryDevice = 0;
  std::uint64_t directoryInode = 0;
  ByteString name;
  bool exists = false;  // the entry is there; then its file's identity:
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
OperationResult IdentifyEntry(std::string_view hostPath, PathForm form, EntryIdentity* identity);

// Whether another process holds the lock that LockDirectoryOf would wait
// for, tried without waiting and let go at once. Fails only when the
// directory cannot be opened.
OperationResult ProbeDirectoryLock(std::string_view hostPath, bool* held,
                                   PathForm form = PathForm::kHost);

// The free space of the file system that holds the directory of
// `hostPath`'s entry, as statvfs gives it through that directory's handle:
// the bytes a user without privilege may still take (f_bavail × f_frsize),
// and the block in which files take that space (f_frsize). Fails when the
// directory cannot be reached.
struct FreeSpace {
  std::int64_t bytesFree = 0;
  std::int64_t blockSize = 0;
};
OperationResult ProbeFreeSpace(std::string_view hostPath, FreeSpace* space);

// A directory held open, to come back to.
using DirectoryHandle = int;
constexpr DirectoryHandle kNoDirectory = -1;
// Holds the current directory.
OperationResult HoldCurrentDirectory(DirectoryHandle* directory);
// Makes the held directory current again, and lets it go.
OperationResult ReturnToDirectory(DirectoryHandle directory);
// Changes to the directory a host path names, walked as every host path is
// (links of another account refused with kAccessDenied, from "/", a
// drive's root or the current directory): kPathNotFound when it names
// nothing, or anything but a directory, kNoSuchDrive for a drive that the
// drive table does not map.
OperationResult ChangeDirectory(std::string_view hostPath);
// Changes to the root of a drive: kNoSuchDrive when the drive table does
// not map it.
OperationResult ChangeToDrive(char letter);
// What makes a drive map malformed: its first entry refused, and why in
// the words of the operator's line ("is not LETTER=DIRECTORY").
struct DriveMapFault {
  std::string_view entry;
  std::string_view reason;
};
// Whether the drive map in VANTOR_DRIVES is well formed (or not set): a
// malformed one maps no drive, and the run refuses it at its start, naming
// `*fault`.
bool DriveMapWellFormed(DriveMapFault* fault);

// The value of an environment variable, empty when it is not set.
std::string_view EnvironmentValue(const char* name);

}  // namespace vantor::platform
