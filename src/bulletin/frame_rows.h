// The rows every bulletin shares: the outer frame, the inner box rows, the
// title, the row with the BBS name and the date, the credit row, and the
// control bytes before and after the screen. Each row is given as the
// colour form shows it; the plain form is the same row without its escapes,
// but for two title rows.
#pragma once

#include <string_view>

#include "base/cp437_literal.h"
#include "base/version_text.h"
#include "bulletin/bulletin_kind.h"
#include "bulletin/bulletin_row.h"

namespace vantor {

// Every row is 79 columns wide with four-column counter fields.
constexpr std::size_t kBulletinColumns = 79;

inline constexpr std::string_view kDoubleRule = RunOf<Cp437Byte(U'═'), 77>();
inline constexpr std::string_view kSingleRule = RunOf<Cp437Byte(U'─'), 73>();

// Shown in dark grey on the last row of every bulletin.
inline constexpr std::string_view kCreditText =
    "  Counted from the callers log: calls, speeds, files, messages and doors   ";
static_assert(kCreditText.size() == 75);

// Form feed, STX and ETX before the screen, and DLE after it, for the
// host's display of the file.
inline constexpr BulletinRow kLeadIn = {Text("\x0C\x02\x03")};

inline constexpr BulletinRow kOuterTop = {Colour(FrameColour), Text("╒"_cp437), Text(kDoubleRule),
                                          Text("╕"_cp437)};
inline constexpr BulletinRow kOuterSeparator = {Text("╞"_cp437), Text(kDoubleRule),
                                                Text("╡"_cp437)};
inline constexpr BulletinRow kOuterBottom = {Text("╘"_cp437), Text(kDoubleRule), Text("╛"_cp437)};

inline constexpr BulletinRow kBoxTop = {Text("│ "_cp437),  Colour(BoxColour), Text("┌"_cp437),
                                        Text(kSingleRule), Text("┐"_cp437),   Colour(FrameColour),
                                        Text(" │"_cp437)};
inline constexpr BulletinRow kBoxSeparator = {
    Text("│ "_cp437), Colour(BoxColour),   Text("├"_cp437), Text(kSingleRule),
    Text("┤"_cp437),  Colour(FrameColour), Text(" │"_cp437)};
inline constexpr BulletinRow kBoxBottom = {
    Text("│ "_cp437), Colour(BoxColour),   Text("└"_cp437), Text(kSingleRule),
    Text("┘"_cp437),  Colour(FrameColour), Text(" │"_cp437)};

inline constexpr BulletinRow kStatisticsFor = {Text("│ "_cp437),
                                               Colour(BoxColour),
                                               Text("│"_cp437),
                                               Colour(CaptionColour),
                                               Text(" BBS STATISTICS FOR:  "),
                                               Colour(NameColour),
                                               kBbsNameField,
                                               Colour(DateColour),
                                               Text(Blanks<12>()),
                                               kDateStampField,
                                               Colour(BoxColour),
                                               Text(" │"_cp437),
                                               Colour(FrameColour),
                                               Text(" │"_cp437)};

inline constexpr BulletinRow kCreditRow = {Text("│ "_cp437), Escape(kDarkGreyEscape),
                                           Text(kCreditText), Colour(FrameColour),
                                           Text(" │"_cp437)};

inline constexpr BulletinRow kTrailer = {Escape(kResetEscape), Text("\x10")};

// The program's name and version at the start of the title rows: kinds 1
// and 2 give them 20 columns, kinds 3 and 4 24.
inline constexpr auto kTitleVersion = WithVersionInColumns<20>("VANTOR v");
inline constexpr auto kTitleVersionWide = WithVersionInColumns<24>("VANTOR v");

// The title rows, indexed by kind number.
inline constexpr BulletinRow kTitleRows[] = {
    {},
    {Text("│ "_cp437), Escape(kBoldBlueEscape), Text(kTitleVersion.View()), Colour(HeadingColour),
     Text("-■ MODEM CONNECTION INFORMATION ■-"_cp437), Text(Blanks<22>()), Colour(FrameColour),
     Text("│"_cp437)},
    {Text("│ "_cp437), Escape(kBoldBlueEscape), Text(kTitleVersion.View()), Colour(HeadingColour),
     Text("    -■ GENERAL  INFORMATION ■-    "_cp437), Text(Blanks<22>()), Colour(FrameColour),
     Text("│"_cp437)},
    {Text("│ "_cp437), Escape(kResetBoldBlueEscape), Text(kTitleVersionWide.View()),
     Colour(HeadingColour), Text(" -■ MESSAGE INFORMATION ■-            "_cp437),
     Text(Blanks<13>()), Colour(FrameColour), Text(" │"_cp437)},
    {Text("│ "_cp437), Escape(kResetBoldBlueEscape), Text(kTitleVersionWide.View()),
     Colour(HeadingColour), Text(" -■ DOOR USAGE INFORMATION ■-         "_cp437),
     Text(Blanks<13>()), Colour(FrameColour), Text(" │"_cp437)},
};

// The two title rows whose plain forms are not their colour rows without
// the escapes: the colour rows set their heading one column off, and kind
// 2's has two blanks inside it; callers have always seen them so.
inline constexpr BulletinRow kGeneralTitlePlain = {Text("│ "_cp437), Text(kTitleVersionWide.View()),
                                                   Text(" -■ GENERAL INFORMATION ■-"_cp437),
                                                   Text(Blanks<26>()), Text("│"_cp437)};
inline constexpr BulletinRow kDoorTitlePlain = {Text("│ "_cp437), Text(kTitleVersionWide.View()),
                                                Text("-■ DOOR USAGE INFORMATION ■-"_cp437),
                                                Text(Blanks<24>()), Text("│"_cp437)};

static_assert(EveryRowColumns(std::array{kOuterTop, kOuterSeparator, kOuterBottom, kBoxTop,
                                         kBoxSeparator, kBoxBottom, kStatisticsFor, kCreditRow,
                                         kTitleRows[1], kTitleRows[2], kTitleRows[3], kTitleRows[4],
                                         kGeneralTitlePlain, kDoorTitlePlain},
                              kBulletinColumns));

// The title row of `kind` in `form`; written in the plain form, a row leaves
// out its escapes (WriteRow).
constexpr const BulletinRow& TitleRow(BulletinKind kind, BulletinForm form) {
  if (form == BulletinForm::Plain && kind == BulletinKind::GeneralInformation) {
    return kGeneralTitlePlain;
  }
  if (form == BulletinForm::Plain && kind == BulletinKind::DoorUsage) return kDoorTitlePlain;
  return kTitleRows[KindNumber(kind)];
}

}  // namespace vantor
