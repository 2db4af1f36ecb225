// File operations as the stages use them: each acts on a pending user break
// first and ends the run through RunFailureReport, at its own call site,
// when the operation fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/run_end.h"

namespace vantor {

using platform::FileHandle;

// A file a stage reads: the entry it opened or tried to open, as an absolute
// POSIX path (empty before the try), whether it opened, and its size as it
// opened, taken through the handle the stage reads, never by the name again.
struct ReadEntry {
  HostPath path;
  bool opened = false;
  std::int64_t size = 0;
};

// Notes the try that gave `opened` (`file` the handle when it opened).
inline void NoteOpenTried(ReadEntry& entry, const OperationResult& opened, const FileHandle& file) {
  entry.path = opened.path;
  entry.opened = !opened.Failed();
  entry.size = entry.opened ? platform::SizeOfOpenFile(file) : 0;
}

// Opens for reading as platform::OpenForReading does, acting on every
// signal that arrives while the open waits (a break or a termination ends
// the run there); gives how the open ended. For the opens whose failure the
// stage reports in its own words.
OperationResult OpenForReadingActingOnSignals(std::string_view hostPath, FileHandle* file,
                                              platform::PathForm form = platform::PathForm::kHost);

// Notes the try in `*noted`, when given, if the file opened or is missing
// (kFileNotFound or kPathNotFound); a file refused for another reason is
// told by its failure alone.
FileHandle OpenForReadingOrFail(std::string_view hostPath, FailureSite site,
                                ReadEntry* noted = nullptr);
// Opens a file this run committed, refusing anything put in its place.
FileHandle OpenCommittedOrFail(std::string_view hostPath, FailureSite site);
// Gives the number of bytes read, 0 at the end of the file.
std::size_t ReadOrFail(const FileHandle& file, void* buffer, std::size_t capacity,
                       FailureSite site);
// Gives the next part of the file: bytes read, or a hole passed over (see
// platform::ReadInputPart); both 0 at the end of the file.
platform::InputPart ReadInputPartOrFail(const FileHandle& file, void* buffer, std::size_t capacity,
                                        FailureSite site);
void SeekReadingOrFail(const FileHandle& file, std::int64_t offset, FailureSite site);
void CloseReadingOrFail(const FileHandle& file, FailureSite site);

// `ownTemporary`: a file of the program's own making (see
// platform::CreateReplacing).
FileHandle CreateOrFail(std::string_view hostPath, FailureSite site, bool ownTemporary = false,
                        platform::PathForm form = platform::PathForm::kHost);
void WriteOrFail(const FileHandle& file, std::string_view bytes, FailureSite site);
// Ends the writing of the file (platform::FinishCreated): it stays pending.
void FinishOrFail(const FileHandle& file, FailureSite site);
// Puts a pending file in place. Acts on no break: the caller puts a set of
// files in place as one step and acts on a break after it. A failure ends
// the run at `site` with `afterReason` behind the reason of its line.
void PutInPlaceOrFail(const FileHandle& file, FailureSite site, std::string_view afterReason);
void CommitOrFail(const FileHandle& file, FailureSite site);

void EraseOrFail(std::string_view hostPath, FailureSite site);
// As EraseOrFail, where a file that is not there is nothing to erase.
void EraseIfPresentOrFail(std::string_view hostPath, FailureSite site);

// Holds the lock of the directory that `hostPath` is in for the rest of the
// run, waiting for another run to let it go. Anyone who may read the
// directory can hold its lock, so the wait is bounded: after a second one
// line on standard error names the directory, after a minute the run ends
// with kLockViolation at `site`, as it does with the failure of a directory
// that cannot be opened. A signal during the wait is acted on.
void LockDirectoryOfFile(std::string_view hostPath, FailureSite site);

// The same wait for the lock of a second directory, after the text
// directory's (platform::TryLockSecondDirectoryOf): none more when it is
// the text directory.
void LockSecondDirectoryOfFile(std::string_view path, platform::PathForm form, FailureSite site);

}  // namespace vantor
