#include "bulletin/bulletin_path.h"

#include "run/host_node.h"
#include "run/run_settings.h"

namespace vantor {

HostPath BulletinPath(BulletinKind kind, BulletinForm form) {
  HostPath path(TextDirectory());
  if (RunSettings.appendMode) {
    path.Append("Temp");
    path.Append(static_cast<char>('0' + KindNumber(kind)));
  } else {
    path.Append(RunSettings.bulletinNames[KindNumber(kind)]);
  }
  path.Append(FormExtension(form));
  return path;
}

}  // namespace vantor
