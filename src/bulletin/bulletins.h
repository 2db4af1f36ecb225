// The bulletin writers: a stage for each kind, in the order the run calls
// them, each writing its kind's row of kBulletinWriters (bulletin_writers.h).
#pragma once

#include <cstdint>

#include "settings/bulletin_kind.h"

namespace vantor {

// Both forms of `kind`, when the run writes it (KindWritten), the plain
// one first, each at its BulletinPath:
// header, the kind's body rows in that form, footer; the kind's progress
// message just before the form it goes with. In a normal run each form is
// left pending for the step that puts the set in place (bulletin_set.h).
void WriteBulletin(BulletinKind kind);

// The bytes that WriteBulletin writes for `kind` in `form` with the run's
// figures, counted without writing.
std::int64_t BulletinSize(BulletinKind kind, BulletinForm form);

inline void WriteModemBulletin() { WriteBulletin(BulletinKind::ModemConnection); }
inline void WriteGeneralBulletin() { WriteBulletin(BulletinKind::GeneralInformation); }
inline void WriteMessageBulletin() { WriteBulletin(BulletinKind::MessageInformation); }
inline void WriteDoorBulletin() { WriteBulletin(BulletinKind::DoorUsage); }
inline void WriteTrendsBulletin() { WriteBulletin(BulletinKind::Trends); }

}  // namespace vantor
