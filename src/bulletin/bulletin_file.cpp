#include "bulletin/bulletin_file.h"

#include "bulletin/bulletin_path.h"
#include "bulletin/frame_rows.h"
#include "bulletin/row_bytes.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

void WritePending(BulletinFile& file) {
  if (file.pending.Empty()) return;
  WriteOrFail(file.handle, file.pending, file.writeSite);
  file.pending.Assign({});
}

}  // namespace

BulletinFile CreateBulletinFile(std::string_view hostPath, FailureSite create, FailureSite write,
                                bool ownTemporary) {
  BulletinFile file;
  file.handle = CreateOrFail(hostPath, create, ownTemporary);
  file.writeSite = write;
  return file;
}

void WriteToBulletinFile(BulletinFile& file, std::string_view bytes) {
  if (bytes.size() > kBulletinBufferSize - file.pending.Size()) WritePending(file);
  if (bytes.size() > kBulletinBufferSize) {
    WriteOrFail(file.handle, bytes, file.writeSite);
    return;
  }
  file.pending.Append(bytes);
}

void FlushBulletinFile(BulletinFile& file) { WritePending(file); }

void CommitBulletinFile(BulletinFile& file, FailureSite commit) {
  WritePending(file);
  CommitOrFail(file.handle, commit);
  file.handle = platform::kNoFile;
}

void WriteRow(BulletinFile& file, const BulletinRow& row) {
  RowBytes bytes = ComposeRow(row);
  FitWideCounters(bytes);
  WriteToBulletinFile(file, bytes.View());
  WriteToBulletinFile(file, "\r\n");
}

void WriteRows(BulletinFile& file, std::span<const BulletinRow> rows) {
  for (const BulletinRow& row : rows) WriteRow(file, row);
}

void WriteBulletinHeader(BulletinFile& file, BulletinKind kind, BulletinForm form) {
  WriteRow(file, LeadIn(form));
  WriteRow(file, OuterTop(form));
  WriteRow(file, TitleRow(kind, form));
  WriteRow(file, OuterSeparator(form));
  WriteRow(file, BoxTop(form));
  WriteRow(file, StatisticsForRow(form));
  WriteRow(file, BoxBottom(form));
}

void WriteBulletinFooter(BulletinFile& file, BulletinForm form) {
  WriteRow(file, OuterSeparator(form));
  WriteRow(file, CreditRow(form));
  WriteRow(file, OuterBottom(form));
  WriteRow(file, Trailer(form));
}

void WriteBulletinForm(BulletinKind kind, BulletinForm form, std::span<const BulletinRow> body) {
  const BulletinFormSites sites = BulletinSites(kind, form);
  BulletinFile file = CreateBulletinFile(BulletinPath(kind, form), sites.create, sites.write,
                                         RunSettings.appendMode);
  WriteBulletinHeader(file, kind, form);
  WriteRows(file, body);
  WriteBulletinFooter(file, form);
  CommitBulletinFile(file, sites.commit);
}

}  // namespace vantor
