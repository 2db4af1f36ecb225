#include "bulletin/bulletins.h"

#include "bulletin/bulletin_file.h"
#include "bulletin/bulletin_path.h"
#include "bulletin/bulletin_set.h"
#include "bulletin/bulletin_writers.h"
#include "runtime/console.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

void ShowProgress(const BulletinProgress& progress) {
  SetTextColour(progress.colour);
  MoveCursor(progress.column, progress.row);
  WriteText(progress.text);
}

void WriteContent(BulletinFile& file, const BulletinWriter& writer, BulletinForm form) {
  WriteBulletinHeader(file, writer.kind, form);
  WriteRows(file, writer.body(), form);
  WriteBulletinFooter(file, form);
}

// In a normal run the file is left pending, for the step that puts the
// whole set in place; a temporary bulletin of append mode is put in place
// at once, for the join.
void WriteBulletinForm(const BulletinWriter& writer, BulletinForm form) {
  const BulletinFormSites& sites = BulletinSites(writer.kind, form);
  BulletinFile file = CreateBulletinFile(BulletinPath(writer.kind, form), sites.create, sites.write,
                                         RunSettings.appendMode);
  WriteContent(file, writer, form);
  if (RunSettings.appendMode) {
    CommitBulletinFile(file, sites.commit);
    return;
  }
  FinishBulletinFile(file, sites.commit);
  PendingBulletins.files[writer.kind][form] = file.handle;
}

}  // namespace

std::int64_t BulletinSize(BulletinKind kind, BulletinForm form) {
  BulletinFile measured;
  WriteContent(measured, WriterOf(kind), form);
  return measured.size;
}

void WriteBulletin(BulletinKind kind) {
  if (!KindWritten(kind)) return;
  const BulletinWriter& writer = WriterOf(kind);
  for (BulletinForm form : {BulletinForm::Plain, BulletinForm::Colour}) {
    if (writer.progress && writer.progress->before == form) ShowProgress(*writer.progress);
    WriteBulletinForm(writer, form);
  }
}

}  // namespace vantor
