// Writing one bulletin file: created, given its rows and put in place,
// every step tested at once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/byte_string.h"
#include "bulletin/bulletin_row.h"
#include "runtime/host_files.h"
#include "settings/bulletin_kind.h"

namespace vantor {

// A bulletin fits this many bytes with room to spare, so each file reaches
// the disk in one write; longer content is written in pieces of this size.
constexpr std::size_t kBulletinBufferSize = 4096;

// A file being written, with the bytes not yet handed to the system and the
// call site any failing write is reported at. One without a handle is only
// measured: its bytes are counted and go nowhere.
struct BulletinFile {
  FileHandle handle;
  FailureSite writeSite{};
  FixedBytes<kBulletinBufferSize> pending;
  std::int64_t size = 0;  // the bytes given so far
};

// `ownTemporary`: a temporary bulletin of append mode, the program's own.
BulletinFile CreateBulletinFile(std::string_view hostPath, FailureSite create, FailureSite write,
                                bool ownTemporary = false);
void WriteToBulletinFile(BulletinFile& file, std::string_view bytes);
// Hands the pending bytes to the system now.
void FlushBulletinFile(BulletinFile& file);
// Hands the pending bytes to the system and ends the writing: the file is
// on the disk, closed for writing and not yet in place (its handle stays).
void FinishBulletinFile(BulletinFile& file, FailureSite commit);
// Hands the pending bytes to the system and puts the file in place.
void CommitBulletinFile(BulletinFile& file, FailureSite commit);

// The row's pieces in `form` followed by CR LF.
void WriteRow(BulletinFile& file, const BulletinRow& row, BulletinForm form);
void WriteRows(BulletinFile& file, std::span<const BulletinRow> rows, BulletinForm form);

// The seven rows every bulletin begins with and the four it ends with.
// With the host's codes left out (--no-host-codes) the first row is left
// out, and so is the last in the plain form; in the colour form the last
// row keeps its reset alone.
void WriteBulletinHeader(BulletinFile& file, BulletinKind kind, BulletinForm form);
void WriteBulletinFooter(BulletinFile& file, BulletinForm form);

}  // namespace vantor
