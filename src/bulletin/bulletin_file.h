// Writing one bulletin file: created, given its rows and put in place,
// every step tested at once.
#pragma once

#include <span>
#include <string_view>

#include "base/byte_string.h"
#include "bulletin/bulletin_kind.h"
#include "bulletin/bulletin_row.h"
#include "runtime/host_files.h"

namespace vantor {

// A bulletin fits this many bytes with room to spare, so each file reaches
// the disk in one write; longer content is written in pieces of this size.
constexpr std::size_t kBulletinBufferSize = 4096;

// A file being written, with the bytes not yet handed to the system and the
// call site any failing write is reported at.
struct BulletinFile {
  FileHandle handle = platform::kNoFile;
  FailureSite writeSite{};
  FixedBytes<kBulletinBufferSize> pending;
};

// The call sites of the three steps of one form.
struct BulletinFormSites {
  FailureSite create;
  FailureSite write;
  FailureSite commit;
};

// `ownTemporary`: a temporary bulletin of append mode, the program's own.
BulletinFile CreateBulletinFile(std::string_view hostPath, FailureSite create, FailureSite write,
                                bool ownTemporary = false);
void WriteToBulletinFile(BulletinFile& file, std::string_view bytes);
// Hands the pending bytes to the system now.
void FlushBulletinFile(BulletinFile& file);
// Hands the pending bytes to the system and puts the file in place.
void CommitBulletinFile(BulletinFile& file, FailureSite commit);

// The row's pieces in `form` followed by CR LF.
void WriteRow(BulletinFile& file, const BulletinRow& row, BulletinForm form);
void WriteRows(BulletinFile& file, std::span<const BulletinRow> rows, BulletinForm form);

// The seven rows every bulletin begins with and the four it ends with.
void WriteBulletinHeader(BulletinFile& file, BulletinKind kind, BulletinForm form);
void WriteBulletinFooter(BulletinFile& file, BulletinForm form);

// The failure sites of one form of one kind: in the site table each kind
// has its create, write and commit of the plain form, then of the colour
// form, the kinds in their order.
constexpr BulletinFormSites BulletinSites(BulletinKind kind, BulletinForm form) {
  int create = static_cast<int>(FailureSiteName::ModemPlainCreate) + 6 * (KindNumber(kind) - 1) +
               (form == BulletinForm::Colour ? 3 : 0);
  return {SiteOf(static_cast<FailureSiteName>(create)),
          SiteOf(static_cast<FailureSiteName>(create + 1)),
          SiteOf(static_cast<FailureSiteName>(create + 2))};
}
static_assert(BulletinSites(BulletinKind::ModemConnection, BulletinForm::Plain).create.segment ==
              SiteOf(FailureSiteName::ModemPlainCreate).segment);
static_assert(BulletinSites(BulletinKind::DoorUsage, BulletinForm::Colour).commit.offset ==
                  SiteOf(FailureSiteName::DoorColourCommit).offset &&
              BulletinSites(BulletinKind::DoorUsage, BulletinForm::Colour).commit.segment ==
                  SiteOf(FailureSiteName::DoorColourCommit).segment);

// One form of one kind at its BulletinPath: header, the kind's body rows in
// that form, footer.
void WriteBulletinForm(BulletinKind kind, BulletinForm form, std::span<const BulletinRow> body);

}  // namespace vantor
