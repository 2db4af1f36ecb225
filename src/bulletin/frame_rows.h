// The rows every bulletin shares: the outer frame, the inner box rows, the
// title, the row with the BBS name and the date, the credit row, and the
// control bytes before and after the screen. Each row comes in both forms.
#pragma once

#include <string_view>

#include "base/cp437_literal.h"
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

inline constexpr BulletinRow kOuterTopPlain = {Text("╒"_cp437), Text(kDoubleRule), Text("╕"_cp437)};
inline constexpr BulletinRow kOuterTopColour = {Colour(FrameColour), Text("╒"_cp437),
                                                Text(kDoubleRule), Text("╕"_cp437)};
inline constexpr BulletinRow kOuterSeparator = {Text("╞"_cp437), Text(kDoubleRule),
                                                Text("╡"_cp437)};
inline constexpr BulletinRow kOuterBottom = {Text("╘"_cp437), Text(kDoubleRule), Text("╛"_cp437)};

inline constexpr BulletinRow kBoxTopPlain = {Text("│ ┌"_cp437), Text(kSingleRule),
                                             Text("┐ │"_cp437)};
inline constexpr BulletinRow kBoxTopColour = {
    Text("│ "_cp437), Colour(BoxColour),   Text("┌"_cp437), Text(kSingleRule),
    Text("┐"_cp437),  Colour(FrameColour), Text(" │"_cp437)};
inline constexpr BulletinRow kBoxSeparatorPlain = {Text("│ ├"_cp437), Text(kSingleRule),
                                                   Text("┤ │"_cp437)};
inline constexpr BulletinRow kBoxSeparatorColour = {
    Text("│ "_cp437), Colour(BoxColour),   Text("├"_cp437), Text(kSingleRule),
    Text("┤"_cp437),  Colour(FrameColour), Text(" │"_cp437)};
inline constexpr BulletinRow kBoxBottomPlain = {Text("│ └"_cp437), Text(kSingleRule),
                                                Text("┘ │"_cp437)};
inline constexpr BulletinRow kBoxBottomColour = {
    Text("│ "_cp437), Colour(BoxColour),   Text("└"_cp437), Text(kSingleRule),
    Text("┘"_cp437),  Colour(FrameColour), Text(" │"_cp437)};

inline constexpr BulletinRow kStatisticsForPlain = {Text("│ │ BBS STATISTICS FOR:  "_cp437),
                                                    kBbsNameField, Text(Blanks<12>()),
                                                    kDateStampField, Text(" │ │"_cp437)};
inline constexpr BulletinRow kStatisticsForColour = {Text("│ "_cp437),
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

inline constexpr BulletinRow kCreditRowPlain = {Text("│ "_cp437), Text(kCreditText),
                                                Text(" │"_cp437)};
inline constexpr BulletinRow kCreditRowColour = {Text("│ "_cp437), Escape(kDarkGreyEscape),
                                                 Text(kCreditText), Colour(FrameColour),
                                                 Text(" │"_cp437)};

inline constexpr BulletinRow kTrailerPlain = {Text("\x10")};
inline constexpr BulletinRow kTrailerColour = {Escape(kResetEscape), Text("\x10")};

// The title rows, indexed by kind number. The colour forms of kinds 2 and 4
// set their heading one column off the plain forms', and kind 2's has two
// blanks inside it; callers have always seen them so.
inline constexpr BulletinRow kTitleRowsPlain[] = {
    {},
    {Text("│ VANTOR v2.8         -■ MODEM CONNECTION INFORMATION ■-"_cp437), Text(Blanks<22>()),
     Text("│"_cp437)},
    {Text("│ VANTOR v2.8              -■ GENERAL INFORMATION ■-"_cp437), Text(Blanks<26>()),
     Text("│"_cp437)},
    {Text("│ VANTOR v2.8              -■ MESSAGE INFORMATION ■-"_cp437), Text(Blanks<26>()),
     Text("│"_cp437)},
    {Text("│ VANTOR v2.8             -■ DOOR USAGE INFORMATION ■-"_cp437), Text(Blanks<24>()),
     Text("│"_cp437)},
};
inline constexpr BulletinRow kTitleRowsColour[] = {
    {},
    {Text("│ "_cp437), Escape(kBoldBlueEscape), Text("VANTOR v2.8         "), Colour(HeadingColour),
     Text("-■ MODEM CONNECTION INFORMATION ■-"_cp437), Text(Blanks<22>()), Colour(FrameColour),
     Text("│"_cp437)},
    {Text("│ "_cp437), Escape(kBoldBlueEscape), Text("VANTOR v2.8         "), Colour(HeadingColour),
     Text("    -■ GENERAL  INFORMATION ■-    "_cp437), Text(Blanks<22>()), Colour(FrameColour),
     Text("│"_cp437)},
    {Text("│ "_cp437), Escape(kResetBoldBlueEscape), Text("VANTOR v2.8             "),
     Colour(HeadingColour), Text(" -■ MESSAGE INFORMATION ■-            "_cp437),
     Text(Blanks<13>()), Colour(FrameColour), Text(" │"_cp437)},
    {Text("│ "_cp437), Escape(kResetBoldBlueEscape), Text("VANTOR v2.8             "),
     Colour(HeadingColour), Text(" -■ DOOR USAGE INFORMATION ■-         "_cp437),
     Text(Blanks<13>()), Colour(FrameColour), Text(" │"_cp437)},
};

static_assert(RowColumns(kOuterTopPlain) == kBulletinColumns);
static_assert(RowColumns(kOuterTopColour) == kBulletinColumns);
static_assert(RowColumns(kOuterSeparator) == kBulletinColumns);
static_assert(RowColumns(kOuterBottom) == kBulletinColumns);
static_assert(RowColumns(kBoxTopPlain) == kBulletinColumns);
static_assert(RowColumns(kBoxTopColour) == kBulletinColumns);
static_assert(RowColumns(kBoxSeparatorPlain) == kBulletinColumns);
static_assert(RowColumns(kBoxSeparatorColour) == kBulletinColumns);
static_assert(RowColumns(kBoxBottomPlain) == kBulletinColumns);
static_assert(RowColumns(kBoxBottomColour) == kBulletinColumns);
static_assert(RowColumns(kStatisticsForPlain) == kBulletinColumns);
static_assert(RowColumns(kStatisticsForColour) == kBulletinColumns);
static_assert(RowColumns(kCreditRowPlain) == kBulletinColumns);
static_assert(RowColumns(kCreditRowColour) == kBulletinColumns);
static_assert(RowColumns(kTitleRowsPlain[1]) == kBulletinColumns);
static_assert(RowColumns(kTitleRowsPlain[2]) == kBulletinColumns);
static_assert(RowColumns(kTitleRowsPlain[3]) == kBulletinColumns);
static_assert(RowColumns(kTitleRowsPlain[4]) == kBulletinColumns);
static_assert(RowColumns(kTitleRowsColour[1]) == kBulletinColumns);
static_assert(RowColumns(kTitleRowsColour[2]) == kBulletinColumns);
static_assert(RowColumns(kTitleRowsColour[3]) == kBulletinColumns);
static_assert(RowColumns(kTitleRowsColour[4]) == kBulletinColumns);

// The rows by name, in the given form. Some are the same in both.
constexpr const BulletinRow& LeadIn(BulletinForm) { return kLeadIn; }
constexpr const BulletinRow& OuterTop(BulletinForm form) {
  return form == BulletinForm::Plain ? kOuterTopPlain : kOuterTopColour;
}
constexpr const BulletinRow& OuterSeparator(BulletinForm) { return kOuterSeparator; }
constexpr const BulletinRow& OuterBottom(BulletinForm) { return kOuterBottom; }
constexpr const BulletinRow& BoxTop(BulletinForm form) {
  return form == BulletinForm::Plain ? kBoxTopPlain : kBoxTopColour;
}
constexpr const BulletinRow& BoxSeparator(BulletinForm form) {
  return form == BulletinForm::Plain ? kBoxSeparatorPlain : kBoxSeparatorColour;
}
constexpr const BulletinRow& BoxBottom(BulletinForm form) {
  return form == BulletinForm::Plain ? kBoxBottomPlain : kBoxBottomColour;
}
constexpr const BulletinRow& StatisticsForRow(BulletinForm form) {
  return form == BulletinForm::Plain ? kStatisticsForPlain : kStatisticsForColour;
}
constexpr const BulletinRow& CreditRow(BulletinForm form) {
  return form == BulletinForm::Plain ? kCreditRowPlain : kCreditRowColour;
}
constexpr const BulletinRow& Trailer(BulletinForm form) {
  return form == BulletinForm::Plain ? kTrailerPlain : kTrailerColour;
}
constexpr const BulletinRow& TitleRow(BulletinKind kind, BulletinForm form) {
  return form == BulletinForm::Plain ? kTitleRowsPlain[KindNumber(kind)]
                                     : kTitleRowsColour[KindNumber(kind)];
}

}  // namespace vantor
