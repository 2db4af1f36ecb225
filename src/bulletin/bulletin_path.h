// Where each bulletin file goes and under which name.
#pragma once

#include "base/byte_string.h"
#include "settings/bulletin_kind.h"

namespace vantor {

// The text directory, then the kind's name (its configured bulletin name,
// or its temporary name in append mode), then the form's extension, joined
// with nothing in between.
HostPath BulletinPath(BulletinKind kind, BulletinForm form);

// The last component of BulletinPath as the host reads it: the name of the
// bulletin's entry in its directory unless the letter-case match chose
// another. A text directory without its separator puts its own last
// component in front: C:\SF\TEXT and MODEM give TEXTMODEM.BBS.
ByteString BulletinEntryName(BulletinKind kind, BulletinForm form);

// Takes the lock of the directory of the first bulletin, before any of the
// board's files is written: from here to the last erase of the run no other
// run writes them.
void LockTextDirectory();

}  // namespace vantor
