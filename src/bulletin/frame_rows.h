// The rows every bulletin shares: the outer frame, the inner box rows, the
// row with the BBS name and the date, the credit row, and the control bytes
// before and after the screen. Each row is given as the colour form shows
// it; the plain form is the same row without its escapes. Each kind's title
// row is its row of kBulletinWriters (bulletin_writers.h).
#pragma once

#include <string_view>

#include "base/cp437_literal.h"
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
// The trailer for board software that would show the DLE as a glyph: the
// colour form still ends with its reset, so that what follows the file on
// the caller's screen is not drawn in the frame's colour.
inline constexpr BulletinRow kTrailerWithoutHostCode = {Escape(kResetEscape)};

static_assert(EveryRowColumns(std::array{kOuterTop, kOuterSeparator, kOuterBottom, kBoxTop,
                                         kBoxSeparator, kBoxBottom, kStatisticsFor, kCreditRow},
                              kBulletinColumns));

}  // namespace vantor
