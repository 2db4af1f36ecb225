/*
 * Builds the host path of a bulletin file from the run settings. The entry name and the directory
 * lock are both derived from that same path, so the three agree.
 */
#include "bulletin/bulletin_path.h"

#include "base/host_path.h"
#include "runtime/host_files.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"

namespace vantor {

HostPath BulletinPath(BulletinKind kind, BulletinForm form) {
  HostPath path(TextDirectory());
  path.Append(RunSettings.appendMode ? KindRow(kind).temporaryName
                                     : RunSettings.bulletinNames[kind].View());
  path.Append(FormExtension(form));
  return path;
}

ByteString BulletinEntryName(BulletinKind kind, BulletinForm form) {
  HostPathForm parsed;
  HostPath path = BulletinPath(kind, form);
  // A path that does not parse gives an empty name rather than a failure.
  if (!ParseHostPath(path, PathSeparators::kHost, &parsed)) return {};
  return ByteString(EntryName(parsed));
}

void LockTextDirectory() {
  LockDirectoryOfFile(BulletinPath(BulletinKind::ModemConnection, BulletinForm::Plain),
                      SiteOf(FailureSiteName::LockTextDirectory));
}

}  // namespace vantor
