// The report of `vantor --check` for a person: what a run would read and
// write, whether it could, its figures, warnings, and a last line that says
// "vantor: ready" or why a run would fail. One fact a line, in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_string.h"
#include "base/printable_text.h"
#include "log/statistics.h"
#include "report/json_report.h"
#include "report/output_files.h"
#include "settings/host_node.h"

namespace vantor {

// The room of the log directory text in the node record, between its
// length byte and the next field.
constexpr std::size_t kLogDirectoryRoom = kTextDirectoryOffset - kLogDirectoryOffset - 1;

// A file that the run reads. Its line is left out while the check did not
// get as far as the file.
enum class FileState { kNotReached, kFound, kMissing };

struct CheckedFile {
  FileState state = FileState::kNotReached;
  HostPath path;          // an absolute POSIX path, after the letter-case match
  std::int64_t size = 0;  // in bytes, when found
};

// Whether a run could write one bulletin file. Its line is left out while
// the check did not get as far as the file.
enum class WriteVerdict { kNotTried, kCreate, kReplace, kRefused };

struct CheckedBulletinFile {
  ReportedFile file;          // the entry a run would write
  ByteString configuredName;  // as VANTOR.CFG gives it, with the form's extension
  WriteVerdict verdict = WriteVerdict::kNotTried;
  std::int64_t size = 0;  // of the earlier file, when there is one
  HostPath reason;        // why not, when refused: the words of its stderr line
};

struct CheckedBulletin {
  bool none = false;  // named NONE: not kept
  CheckedBulletinFile plain;
  CheckedBulletinFile colour;
  ByteString name;                // as VANTOR.CFG gives it, without the blanks at its end
  bool endBlanksDropped = false;  // its line had blanks at its end
};

// Whether a run could write the file of one output besides the bulletins
// (--html, --metrics). Its line is left out for an output not asked for.
struct CheckedOutputFile {
  HostPath path;  // the entry a run would write, absolute; as given where the walk names none
  WriteVerdict verdict = WriteVerdict::kNotTried;
  std::int64_t size = 0;  // of the earlier file, when there is one
  HostPath reason;        // why not, when refused: the words of its stderr line
};

// The room in the text directory for the bulletins of a run, all of whose
// files stand there at once before the set is put in place.
struct CheckedSpace {
  bool known = false;
  std::int64_t bytesFree = 0;
  std::int64_t bytesNeeded = 0;  // each file's size rounded up to the file system's block
};

// `size` bytes rounded up to whole blocks of `block` bytes (as they are,
// for a block of 0).
constexpr std::int64_t InWholeBlocks(std::int64_t size, std::int64_t block) {
  return block <= 0 ? size : (size + block - 1) / block * block;
}

// The text directory's lock, tried without waiting.
enum class LockState { kNotTried, kFree, kHeld };

// The history of --history: read as a run reads it, and its file tried as
// the record would write it.
struct CheckedHistory {
  bool kept = false;  // --history came; the lines below are left out without
  CheckedFile file;
  std::size_t dates = 0;  // as read, before the run's date
  platform::LocalDate first;
  platform::LocalDate latest;
  bool dateBeforeLatest = false;  // the run's date is before the latest: a run records nothing
  WriteVerdict verdict = WriteVerdict::kNotTried;
  HostPath reason;  // why it cannot be written, in the words of its stderr line
};

struct CheckFacts {
  CheckedFile configFile;  // VANTOR.CFG
  bool byteOrderMarkPassedOver = false;
  CheckedFile nodeFile;  // SFNODE.DAT
  bool nodeRecordRead = false;
  ByteString logDirectoryText;  // as the node record gives it, CP437
  CheckedFile callersLog;
  bool scanned = false;  // the figures below are the scan's
  RunStatisticsRecord statistics;
  std::int64_t logCtrlZAt = -1;  // the byte of the Ctrl-Z that ended the counting; -1 for none
  ByteString boardName;          // UTF-8, as VANTOR_BBS_NAME gives it; empty when unset or empty
  ByKind<CheckedBulletin> bulletins;
  ByKind<bool> leftOut;  // the kinds the run does not write, which have no line
  CheckedHistory history;
  CheckedOutputFile outputs[kOutputFileCount];  // by OutputKind
  LockState lock = LockState::kNotTried;
  HostPath lockDirectory;  // the text directory, an absolute POSIX path
  CheckedSpace space;
  // The first reason a run would fail, in the words of its stderr line;
  // empty when a run would be ready to write.
  HostPath failure;
};

// The longest report: every line that can be there, with every text at its
// capacity in the bytes that take the most room.
constexpr std::size_t CheckReportBound() {
  constexpr std::size_t kWordsOfALine = 160;  // the label, the words and the figure of a line
  constexpr std::size_t kLines = 3 + 1 + 1 + 6 + 2 * kBulletinKindCount + 1 + 4 +
                                 kBulletinKindCount * 2 + 5 + kBulletinKindCount + 2 +
                                 kOutputFileCount;
  constexpr std::size_t kPaths =
      3 + 2 * kBulletinKindCount * 3 + 1 + 1 + 1 + 3 + 2 * kOutputFileCount;
  constexpr std::size_t kNames = 2 + 2 * kBulletinKindCount * 3 + 2 + kBulletinKindCount;
  // A CP437 name shown doubles only its backslashes, so a byte of it takes
  // no more than its 3 bytes of UTF-8.
  return kLines * kWordsOfALine + kPaths * HostPath::kCapacity * kMaxPrintablePerByte +
         kNames * ByteString::kCapacity * 3;
}

// Writes the report of `facts` into the process-wide buffer of the check's
// report, which holds the longest one (CheckReportBound), and gives it:
// lines ended by LF, the last "vantor: ready" or the failure.
std::string_view WriteCheckReport(const CheckFacts& facts);

}  // namespace vantor
