// How each bulletin kind is written: its title row, its body rows, the
// message the console shows while it is written, and the failure sites of
// each form's create, write and commit. One row a kind in kBulletinWriters
// (bulletin_writers.cpp), in the order of kBulletinKinds
// (settings/bulletin_kind.h), which holds what the settings and the reports
// know of the kind.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "base/failure_sites.h"
#include "bulletin/bulletin_row.h"
#include "settings/bulletin_kind.h"

namespace vantor {

// The call sites of the three steps of one form.
struct BulletinFormSites {
  FailureSite create;
  FailureSite write;
  FailureSite commit;
};

// A message the console shows just before one form of a kind is written,
// whether that form can be written or not.
struct BulletinProgress {
  BulletinForm before;
  int column;
  int row;
  int colour;
  std::string_view text;
};

struct BulletinWriter {
  BulletinKind kind;
  // Row 3, as the colour form shows it.
  BulletinRow title;
  // The plain form's title where that is not `title` without its escapes.
  std::optional<BulletinRow> plainTitle = std::nullopt;
  // The rows between the header and the footer, from row 8 on: the kind's
  // own file gives them.
  std::span<const BulletinRow> (*body)();
  std::optional<BulletinProgress> progress = std::nullopt;
  BulletinFormSites plainSites;
  BulletinFormSites colourSites;
};

const BulletinWriter& WriterOf(BulletinKind kind);

// The title row of `kind` in `form`; written in the plain form, a row
// leaves out its escapes (WriteRow).
const BulletinRow& TitleRow(BulletinKind kind, BulletinForm form);

const BulletinFormSites& BulletinSites(BulletinKind kind, BulletinForm form);

// The body rows of each kind, each defined in the kind's own file.
std::span<const BulletinRow> ModemBody();
std::span<const BulletinRow> GeneralBody();
std::span<const BulletinRow> MessageBody();
std::span<const BulletinRow> DoorBody();
// The trends bulletin's rows are made from the history, once its run's
// record is entered (bulletin/run_history.h): made by MakeTrendsRows.
std::span<const BulletinRow> TrendsBody();
void MakeTrendsRows();

}  // namespace vantor
