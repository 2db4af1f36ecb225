// The general information bulletin: transfers, CD-ROM requests, time banks,
// chat, reading, access and password figures.
#include "base/colours.h"
#include "base/cp437_literal.h"
#include "bulletin/bulletin_file.h"
#include "bulletin/bulletins.h"
#include "bulletin/frame_rows.h"
#include "runtime/console.h"

namespace vantor {

namespace {

// The rows between the header and the footer, from row 8 on.
constexpr BulletinRow kPlainBody[] = {
    BoxTop(BulletinForm::Plain),  // row 8
    // row 9
    {Text("│ │    Total Uploads: "_cp437, 22), Counter(26), Text("   Total Downloads: ", 20),
     Counter(27), Text("   Failed Downloads: ", 21), Counter(28), Text(" │ │"_cp437, 4)},
    BoxSeparator(BulletinForm::Plain),  // row 10
    // row 11
    {Text("│ │ Uploads To Sysop: "_cp437, 22), Counter(29), Text("   CD-Rom Requests: ", 20),
     kCdRomTotalField, Text("   SF-Rom Door Used: ", 21), Counter(38), Text(" │ │"_cp437, 4)},
    // row 12
    {Text("│ │ ATM TimeBank Use: "_cp437, 22), Counter(39), Text("   SF TimeBank Use: ", 20),
     Counter(40), Text("   Comment To SysOp: ", 21), Counter(41), Text(" │ │"_cp437, 4)},
    BoxBottom(BulletinForm::Plain),  // row 13
    BoxTop(BulletinForm::Plain),     // row 14
    // row 15
    {Text("│ │   Requested Chat: "_cp437, 22), Counter(42), Text("   Newsletter Read: ", 20),
     Counter(43), Text("     Questionnaires: ", 21), Counter(44), Text(" │ │"_cp437, 4)},
    // row 16
    {Text("│ │   Bulletins Read: "_cp437, 22), Counter(45), Text("    Door Bulletins: ", 20),
     Counter(46), Text("      Denied Access: ", 21), Counter(47), Text(" │ │"_cp437, 4)},
    BoxSeparator(BulletinForm::Plain),  // row 17
    // row 18
    {Text("│ │  Wrong Passwords: "_cp437, 22), Counter(48), Text("   Change Password: ", 20),
     Counter(49), Text("    Sleep Time-Outs: ", 21), Counter(50), Text(" │ │"_cp437, 4)},
    BoxBottom(BulletinForm::Plain),  // row 19
};

// Each escape stands exactly where this bulletin has always had it: some
// rows place theirs otherwise than the shared rows do, and callers' screens
// and scripts that read the files rely on the bytes.
constexpr BulletinRow kColourBody[] = {
    BoxTop(BulletinForm::Colour),  // row 8
    // row 9
    {Text("│"_cp437, 1), Colour(BoxColour), Text(" │"_cp437, 2), Colour(LabelColour),
     Text("    Total Uploads: ", 19), Colour(ValueColour), Counter(26), Colour(LabelColour),
     Text("   Total Downloads: ", 20), Colour(ValueColour), Counter(27), Colour(LabelColour),
     Text("   Failed Downloads: ", 21), Colour(ValueColour), Counter(28), Colour(BoxColour),
     Text(" │"_cp437, 2), Colour(FrameColour), Text(" │"_cp437, 2)},
    BoxSeparator(BulletinForm::Colour),  // row 10
    // row 11
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│"_cp437, 1), Colour(LabelColour),
     Text(" Uploads To Sysop: ", 19), Colour(ValueColour), Counter(29), Colour(LabelColour),
     Text("   CD-Rom Requests: ", 20), Colour(ValueColour), kCdRomTotalField, Colour(LabelColour),
     Text("   SF-Rom Door Used: ", 21), Colour(ValueColour), Counter(38), Colour(BoxColour),
     Text(" │"_cp437, 2), Colour(FrameColour), Text(" │"_cp437, 2)},
    // row 12
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│ "_cp437, 2), Colour(LabelColour),
     Text("ATM TimeBank Use: ", 18), Colour(ValueColour), Counter(39), Colour(LabelColour),
     Text("   SF TimeBank Use: ", 20), Colour(ValueColour), Counter(40), Colour(LabelColour),
     Text("   Comment To SysOp: ", 21), Colour(ValueColour), Counter(41), Colour(BoxColour),
     Text(" │"_cp437, 2), Colour(FrameColour), Text(" │"_cp437, 2)},
    BoxBottom(BulletinForm::Colour),  // row 13
    BoxTop(BulletinForm::Colour),     // row 14
    // row 15
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│   "_cp437, 4), Colour(LabelColour),
     Text("Requested Chat: ", 16), Colour(ValueColour), Counter(42), Colour(LabelColour),
     Text("   Newsletter Read: ", 20), Colour(ValueColour), Counter(43), Colour(LabelColour),
     Text("     Questionnaires: ", 21), Colour(ValueColour), Counter(44), Colour(BoxColour),
     Text(" │"_cp437, 2), Colour(FrameColour), Text(" │"_cp437, 2)},
    // row 16
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│   "_cp437, 4), Colour(LabelColour),
     Text("Bulletins Read: ", 16), Colour(ValueColour), Counter(45), Colour(LabelColour),
     Text("    Door Bulletins: ", 20), Colour(ValueColour), Counter(46), Colour(LabelColour),
     Text("      Denied Access: ", 21), Colour(ValueColour), Counter(47), Colour(BoxColour),
     Text(" │"_cp437, 2), Colour(FrameColour), Text(" │"_cp437, 2)},
    BoxSeparator(BulletinForm::Colour),  // row 17
    // row 18
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│"_cp437, 1), Colour(LabelColour),
     Text("  Wrong Passwords: ", 19), Colour(ValueColour), Counter(48), Colour(LabelColour),
     Text("   Change Password: ", 20), Colour(ValueColour), Counter(49), Colour(LabelColour),
     Text("    Sleep Time-Outs: ", 21), Colour(ValueColour), Counter(50), Colour(BoxColour),
     Text(" │"_cp437, 2), Colour(FrameColour), Text(" │"_cp437, 2)},
    BoxBottom(BulletinForm::Colour),  // row 19
};

static_assert(EveryRowColumns(kPlainBody, kBulletinColumns));
static_assert(EveryRowColumns(kColourBody, kBulletinColumns));

}  // namespace

void WriteGeneralBulletin() {
  WriteBulletinForm(BulletinKind::GeneralInformation, BulletinForm::Plain, kPlainBody);
  SetTextColour(kYellow);
  MoveCursor(2, 10);
  WriteText("■ Creating ANSI Bulletin...... (DONE!)"_cp437);
  WriteBulletinForm(BulletinKind::GeneralInformation, BulletinForm::Colour, kColourBody);
}

}  // namespace vantor
