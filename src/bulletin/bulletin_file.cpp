/*
 * Gathers the rows of a bulletin in a buffer, so that many small writes reach the system as a few
 * large ones. The buffer is handed on when the next bytes do not fit, on a flush, and when the
 * file is finished or committed. A file without an open handle goes the same way but only adds up
 * its size.
 */
#include "bulletin/bulletin_file.h"

#include "bulletin/bulletin_writers.h"
#include "bulletin/frame_rows.h"
#include "bulletin/row_bytes.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

void WritePending(BulletinFile& file) {
  if (file.pending.Empty() || !file.handle.IsOpen()) return;
  WriteOrFail(file.handle, file.pending, file.writeSite);
  // Emptied once written, or the next flush would write the same bytes again.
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
  // Counted before the handle is looked at, so the same rows give the same size whether measured
  // or written.
  file.size += static_cast<std::int64_t>(bytes.size());
  if (!file.handle.IsOpen()) return;
  // What is pending goes first, to keep the bytes in order. With 4000 pending, 96 more still fit,
  // while 97 send the 4000 on.
  if (bytes.size() > kBulletinBufferSize - file.pending.Size()) WritePending(file);
  // Too long even for the empty buffer, so it goes straight to the file.
  if (bytes.size() > kBulletinBufferSize) {
    WriteOrFail(file.handle, bytes, file.writeSite);
    return;
  }
  file.pending.Append(bytes);
}

void FlushBulletinFile(BulletinFile& file) { WritePending(file); }

void FinishBulletinFile(BulletinFile& file, FailureSite commit) {
  WritePending(file);
  FinishOrFail(file.handle, commit);
}

void CommitBulletinFile(BulletinFile& file, FailureSite commit) {
  WritePending(file);
  CommitOrFail(file.handle, commit);
  // With the handle cleared, a later write to this object is only counted and cannot touch the
  // file now in place.
  file.handle = FileHandle{};
}

void WriteRow(BulletinFile& file, const BulletinRow& row, BulletinForm form) {
  RowBytes bytes = ComposeRow(row, form);
  FitWideCounters(bytes);
  WriteToBulletinFile(file, bytes.View());
  WriteToBulletinFile(file, "\r\n");
}

void WriteRows(BulletinFile& file, std::span<const BulletinRow> rows, BulletinForm form) {
  for (const BulletinRow& row : rows) WriteRow(file, row, form);
}

void WriteBulletinHeader(BulletinFile& file, BulletinKind kind, BulletinForm form) {
  if (!RunSettings.hostCodesLeftOut) WriteRow(file, kLeadIn, form);
  WriteRow(file, kOuterTop, form);
  WriteRow(file, TitleRow(kind, form), form);
  WriteRow(file, kOuterSeparator, form);
  WriteRow(file, kBoxTop, form);
  WriteRow(file, kStatisticsFor, form);
  WriteRow(file, kBoxBottom, form);
}

void WriteBulletinFooter(BulletinFile& file, BulletinForm form) {
  WriteRow(file, kOuterSeparator, form);
  WriteRow(file, kCreditRow, form);
  WriteRow(file, kOuterBottom, form);
  if (!RunSettings.hostCodesLeftOut) {
    WriteRow(file, kTrailer, form);
  } else if (form == BulletinForm::Colour) {
    WriteRow(file, kTrailerWithoutHostCode, form);
  }
}

}  // namespace vantor
