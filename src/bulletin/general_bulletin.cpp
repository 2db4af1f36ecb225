// The general information bulletin: transfers, CD-ROM requests, time banks,
// chat, reading, access and password figures.
#include "base/cp437_literal.h"
#include "bulletin/bulletin_writers.h"
#include "bulletin/frame_rows.h"

namespace vantor {

namespace {

// The rows between the header and the footer, from row 8 on, as the colour
// form shows them; the plain form is each row without its escapes. Each
// escape stands exactly where this bulletin has always had it: some rows
// place theirs otherwise than the shared rows do, and callers' screens and
// scripts that read the files rely on the bytes.
constexpr BulletinRow kBody[] = {
    kBoxTop,  // row 8
    // row 9
    {Text("│"_cp437, 1), Colour(BoxColour), Text(" │"_cp437, 2), Colour(LabelColour),
     Text("    Total Uploads: ", 19), Colour(ValueColour), Counter(Event::Uploaded),
     Colour(LabelColour), Text("   Total Downloads: ", 20), Colour(ValueColour),
     Counter(Event::Downloaded), Colour(LabelColour), Text("   Failed Downloads: ", 21),
     Colour(ValueColour), Counter(Event::DlFailure), Colour(BoxColour), Text(" │"_cp437, 2),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    kBoxSeparator,  // row 10
    // row 11
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│"_cp437, 1), Colour(LabelColour),
     Text(" Uploads To Sysop: ", 19), Colour(ValueColour), Counter(Event::ForSysopOnly),
     Colour(LabelColour), Text("   CD-Rom Requests: ", 20), Colour(ValueColour), kCdRomTotalField,
     Colour(LabelColour), Text("   SF-Rom Door Used: ", 21), Colour(ValueColour),
     Counter(Event::EnteredSfRom), Colour(BoxColour), Text(" │"_cp437, 2), Colour(FrameColour),
     Text(" │"_cp437, 2)},
    // row 12
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│ "_cp437, 2), Colour(LabelColour),
     Text("ATM TimeBank Use: ", 18), Colour(ValueColour), Counter(Event::SfAtm),
     Colour(LabelColour), Text("   SF TimeBank Use: ", 20), Colour(ValueColour),
     Counter(Event::SfTbank), Colour(LabelColour), Text("   Comment To SysOp: ", 21),
     Colour(ValueColour), Counter(Event::Comment), Colour(BoxColour), Text(" │"_cp437, 2),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    kBoxBottom,  // row 13
    kBoxTop,     // row 14
    // row 15
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│   "_cp437, 4), Colour(LabelColour),
     Text("Requested Chat: ", 16), Colour(ValueColour), Counter(Event::RequestedChat),
     Colour(LabelColour), Text("   Newsletter Read: ", 20), Colour(ValueColour),
     Counter(Event::Newsletter), Colour(LabelColour), Text("     Questionnaires: ", 21),
     Colour(ValueColour), Counter(Event::SfOrder), Colour(BoxColour), Text(" │"_cp437, 2),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    // row 16
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│   "_cp437, 4), Colour(LabelColour),
     Text("Bulletins Read: ", 16), Colour(ValueColour), Counter(Event::BulletinNo),
     Colour(LabelColour), Text("    Door Bulletins: ", 20), Colour(ValueColour),
     Counter(Event::DoorBul), Colour(LabelColour), Text("      Denied Access: ", 21),
     Colour(ValueColour), Counter(Event::DeniedAccess), Colour(BoxColour), Text(" │"_cp437, 2),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    kBoxSeparator,  // row 17
    // row 18
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│"_cp437, 1), Colour(LabelColour),
     Text("  Wrong Passwords: ", 19), Colour(ValueColour), Counter(Event::IncorrectPassword),
     Colour(LabelColour), Text("   Change Password: ", 20), Colour(ValueColour),
     Counter(Event::ChangedPassword), Colour(LabelColour), Text("    Sleep Time-Outs: ", 21),
     Colour(ValueColour), Counter(Event::NoActivity), Colour(BoxColour), Text(" │"_cp437, 2),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    kBoxBottom,  // row 19
};

static_assert(EveryRowColumns(kBody, kBulletinColumns));

}  // namespace

std::span<const BulletinRow> GeneralBody() { return kBody; }

}  // namespace vantor
