/*
 * Holds a table with one row for each bulletin kind: its title, a separate plain title where the
 * two forms differ, its body, a progress line for some kinds, and the failure sites of its steps.
 * The functions at the end look a row up by kind and choose between its forms. That lookup goes by
 * position, so compile-time checks hold the table to the order of kBulletinKinds. Further checks
 * hold the titles to the frame's width and the sites to being distinct and grouped by kind; a row
 * that breaks one of these stops the build.
 */
#include "bulletin/bulletin_writers.h"

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/version_text.h"
#include "bulletin/frame_rows.h"

namespace vantor {

namespace {

// The program's name and version at the start of the title rows: the first
// two kinds give them 20 columns, the others 24.
constexpr auto kTitleVersion = WithVersionInColumns<20>("VANTOR v");
constexpr auto kTitleVersionWide = WithVersionInColumns<24>("VANTOR v");

// All three arguments are of one type, so a swapped pair still compiles and passes the checks
// below. Keep the order create, write, commit.
constexpr BulletinFormSites SitesOf(FailureSiteName create, FailureSiteName write,
                                    FailureSiteName commit) {
  return {SiteOf(create), SiteOf(write), SiteOf(commit)};
}

using enum FailureSiteName;

// The titles of the general and door bulletins are set one column apart in
// their two forms, and the general heading's colour form has two blanks
// inside it: callers have always seen them so.
constexpr BulletinWriter kBulletinWriters[] = {
    {.kind = BulletinKind::ModemConnection,
     .title = {Text("│ "_cp437), Escape(kBoldBlueEscape), Text(kTitleVersion.View()),
               Colour(HeadingColour), Text("-■ MODEM CONNECTION INFORMATION ■-"_cp437),
               Text(Blanks<22>()), Colour(FrameColour), Text("│"_cp437)},
     .body = ModemBody,
     .progress = BulletinProgress{BulletinForm::Plain, 2, 9, kLightGrey,
                                  "■ Creating ASCII Bulletin..... (DONE!)"_cp437},
     .plainSites = SitesOf(ModemPlainCreate, ModemPlainWrite, ModemPlainCommit),
     .colourSites = SitesOf(ModemColourCreate, ModemColourWrite, ModemColourCommit)},
    {.kind = BulletinKind::GeneralInformation,
     .title = {Text("│ "_cp437), Escape(kBoldBlueEscape), Text(kTitleVersion.View()),
               Colour(HeadingColour), Text("    -■ GENERAL  INFORMATION ■-    "_cp437),
               Text(Blanks<22>()), Colour(FrameColour), Text("│"_cp437)},
     .plainTitle =
         BulletinRow{Text("│ "_cp437), Text(kTitleVersionWide.View()),
                     Text(" -■ GENERAL INFORMATION ■-"_cp437), Text(Blanks<26>()), Text("│"_cp437)},
     .body = GeneralBody,
     .progress = BulletinProgress{BulletinForm::Colour, 2, 10, kYellow,
                                  "■ Creating ANSI Bulletin...... (DONE!)"_cp437},
     .plainSites = SitesOf(GeneralPlainCreate, GeneralPlainWrite, GeneralPlainCommit),
     .colourSites = SitesOf(GeneralColourCreate, GeneralColourWrite, GeneralColourCommit)},
    {.kind = BulletinKind::MessageInformation,
     .title = {Text("│ "_cp437), Escape(kResetBoldBlueEscape), Text(kTitleVersionWide.View()),
               Colour(HeadingColour), Text(" -■ MESSAGE INFORMATION ■-            "_cp437),
               Text(Blanks<13>()), Colour(FrameColour), Text(" │"_cp437)},
     .body = MessageBody,
     .plainSites = SitesOf(MessagePlainCreate, MessagePlainWrite, MessagePlainCommit),
     .colourSites = SitesOf(MessageColourCreate, MessageColourWrite, MessageColourCommit)},
    {.kind = BulletinKind::DoorUsage,
     .title = {Text("│ "_cp437), Escape(kResetBoldBlueEscape), Text(kTitleVersionWide.View()),
               Colour(HeadingColour), Text(" -■ DOOR USAGE INFORMATION ■-         "_cp437),
               Text(Blanks<13>()), Colour(FrameColour), Text(" │"_cp437)},
     .plainTitle = BulletinRow{Text("│ "_cp437), Text(kTitleVersionWide.View()),
                               Text("-■ DOOR USAGE INFORMATION ■-"_cp437), Text(Blanks<24>()),
                               Text("│"_cp437)},
     .body = DoorBody,
     .plainSites = SitesOf(DoorPlainCreate, DoorPlainWrite, DoorPlainCommit),
     .colourSites = SitesOf(DoorColourCreate, DoorColourWrite, DoorColourCommit)},
    {.kind = BulletinKind::Trends,
     .title = {Text("│ "_cp437), Escape(kResetBoldBlueEscape), Text(kTitleVersionWide.View()),
               Colour(HeadingColour), Text(" -■ TRENDS INFORMATION ■-"_cp437), Text(Blanks<26>()),
               Colour(FrameColour), Text(" │"_cp437)},
     .body = TrendsBody,
     .progress = BulletinProgress{BulletinForm::Plain, 2, 11, kLightCyan,
                                  "■ Creating Trends Bulletin.... (DONE!)"_cp437},
     .plainSites = SitesOf(TrendsPlainCreate, TrendsPlainWrite, TrendsPlainCommit),
     .colourSites = SitesOf(TrendsColourCreate, TrendsColourWrite, TrendsColourCommit)},
};

// WriterOf indexes the table by KindIndex, so each row has to stand at its kind's position. The
// sizes are compared first, which keeps the loop from reading past a table that is a row short.
constexpr bool WritersInKindOrder() {
  if (std::size(kBulletinWriters) != kBulletinKindCount) return false;
  for (std::size_t i = 0; i < kBulletinKindCount; ++i) {
    if (kBulletinWriters[i].kind != kBulletinKinds[i].kind) return false;
  }
  return true;
}

constexpr bool TitlesFitTheFrame() {
  for (const BulletinWriter& writer : kBulletinWriters) {
    // Escapes and colours add no columns, so this also covers the plain form of a kind without a
    // plain title. The modem title comes to 2 + 20 + 34 + 22 + 1 = 79.
    if (RowColumns(writer.title) != kBulletinColumns) return false;
    if (writer.plainTitle && RowColumns(*writer.plainTitle) != kBulletinColumns) return false;
  }
  return true;
}

// Both halves have to match: 3300:0060 and 3400:0060 share an offset and are still two sites.
constexpr bool SameSite(FailureSite a, FailureSite b) {
  return a.segment == b.segment && a.offset == b.offset;
}

// A site given to two steps would report one step's failure as the other's.
constexpr bool SitesDistinct() {
  // Two forms of three steps give six sites a kind. A further step needs this size raised and a
  // line of its own in the loop below.
  FailureSite sites[6 * kBulletinKindCount] = {};
  std::size_t count = 0;
  for (const BulletinWriter& writer : kBulletinWriters) {
    for (const BulletinFormSites& form : {writer.plainSites, writer.colourSites}) {
      sites[count++] = form.create;
      sites[count++] = form.write;
      sites[count++] = form.commit;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Starting at i + 1 compares each pair once and keeps a site from being compared with itself,
    // which would fail the check at once.
    for (std::size_t j = i + 1; j < count; ++j) {
      if (SameSite(sites[i], sites[j])) return false;
    }
  }
  return true;
}

// Operators tell the kinds' failures apart by the segment of the address.
constexpr bool EachKindHasASegmentOfItsOwn() {
  for (const BulletinWriter& writer : kBulletinWriters) {
    // The plain create site stands for its kind: the kind's sites are first held to its segment,
    // and that segment is then compared with the other kinds'.
    const std::uint16_t segment = writer.plainSites.create.segment;
    for (const BulletinFormSites& form : {writer.plainSites, writer.colourSites}) {
      for (FailureSite site : {form.create, form.write, form.commit}) {
        if (site.segment != segment) return false;
      }
    }
    // Looking at the other kinds' plain create sites is enough, since the outer loop ties the rest
    // of each kind's sites to that one in its own turn.
    for (const BulletinWriter& other : kBulletinWriters) {
      if (other.kind != writer.kind && other.plainSites.create.segment == segment) return false;
    }
  }
  return true;
}

static_assert(WritersInKindOrder(),
              "kBulletinWriters has no row, or a row out of order, for a kind");
static_assert(TitlesFitTheFrame());
static_assert(SitesDistinct(), "two steps of the bulletin writers share a failure site");
static_assert(EachKindHasASegmentOfItsOwn(), "a kind's failure sites stand in another's segment");

}  // namespace

// The row lives in the constant table, so the reference stays good for the whole run.
const BulletinWriter& WriterOf(BulletinKind kind) { return kBulletinWriters[KindIndex(kind)]; }

const BulletinRow& TitleRow(BulletinKind kind, BulletinForm form) {
  const BulletinWriter& writer = WriterOf(kind);
  // A kind without a plain title, such as the message kind, uses the one title for both forms, so
  // a change to it shows in both files.
  if (form == BulletinForm::Plain && writer.plainTitle) return *writer.plainTitle;
  return writer.title;
}

// PutBulletinsInPlace takes its commit site from here, so a failed commit reports the address of
// that very kind and form, as 3300:0060 for the general bulletin in colour.
const BulletinFormSites& BulletinSites(BulletinKind kind, BulletinForm form) {
  const BulletinWriter& writer = WriterOf(kind);
  return form == BulletinForm::Plain ? writer.plainSites : writer.colourSites;
}

}  // namespace vantor
