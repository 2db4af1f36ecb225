#include "bulletin/bulletins.h"

#include "bulletin/bulletin_file.h"
#include "bulletin/bulletin_path.h"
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

void WriteBulletinForm(const BulletinWriter& writer, BulletinForm form) {
  const BulletinFormSites& sites = BulletinSites(writer.kind, form);
  BulletinFile file = CreateBulletinFile(BulletinPath(writer.kind, form), sites.create, sites.write,
                                         RunSettings.appendMode);
  WriteBulletinHeader(file, writer.kind, form);
  WriteRows(file, writer.body(), form);
  WriteBulletinFooter(file, form);
  CommitBulletinFile(file, sites.commit);
}

}  // namespace

void WriteBulletin(BulletinKind kind) {
  const BulletinWriter& writer = WriterOf(kind);
  for (BulletinForm form : {BulletinForm::Plain, BulletinForm::Colour}) {
    if (writer.progress && writer.progress->before == form) ShowProgress(*writer.progress);
    WriteBulletinForm(writer, form);
  }
}

}  // namespace vantor
