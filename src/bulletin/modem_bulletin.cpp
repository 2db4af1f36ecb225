// The modem connection bulletin: calls, logons, nodes, connection speeds and
// connection figures.
#include "base/colours.h"
#include "base/cp437_literal.h"
#include "bulletin/bulletin_file.h"
#include "bulletin/bulletin_path.h"
#include "bulletin/bulletins.h"
#include "bulletin/frame_rows.h"
#include "runtime/console.h"

namespace vantor {

namespace {

// The rows between the header and the footer, from row 8 on.
constexpr BulletinRow kPlainBody[] = {
    BoxTop(BulletinForm::Plain),  // row 8
    // row 9
    {Text("│ │ Total Calls: "_cp437, 17), Counter(12), Text("   ANSI Logons: ", 16), Counter(14),
     Text("   RIP Logons: ", 15), Counter(15), Text("    Local: ", 11), Counter(1),
     Text(" │ │"_cp437, 4)},
    BoxSeparator(BulletinForm::Plain),  // row 10
    // row 11
    {Text("│ │ Node1: "_cp437, 11), Counter(17), Text("         Node2: ", 16), Counter(18),
     Text("        Node3: ", 15), Counter(19), Text("          Node4: ", 17), Counter(20),
     Text(" │ │"_cp437, 4)},
    // row 12
    {Text("│ │ Node5: "_cp437, 11), Counter(21), Text("         Node6: ", 16), Counter(22),
     Text("        Node7: ", 15), Counter(23), Text("          Node8: ", 17), Counter(24),
     Text(" │ │"_cp437, 4)},
    BoxBottom(BulletinForm::Plain),  // row 13
    BoxTop(BulletinForm::Plain),     // row 14
    // row 15
    {Text("│ │  2400: "_cp437, 11), Counter(2), Text("     9600: ", 11), Counter(3),
     Text("   12000: ", 10), Counter(4), Text("     14400: ", 12), Counter(5),
     Text("    16800: ", 11), Counter(6), Text(" │ │"_cp437, 4)},
    // row 16
    {Text("│ │ 19200: "_cp437, 11), Counter(7), Text("    21600: ", 11), Counter(8),
     Text("   24000: ", 10), Counter(9), Text("     26400: ", 12), Counter(10),
     Text("    28800: ", 11), Counter(11), Text(" │ │"_cp437, 4)},
    BoxSeparator(BulletinForm::Plain),  // row 17
    // row 18
    {Text("│ │ Error Correction: "_cp437, 22), Counter(25), Text("     New Callers: ", 18),
     Counter(13), Text("     Dropped Carriers: ", 23), Counter(16), Text(" │ │"_cp437, 4)},
    BoxBottom(BulletinForm::Plain),  // row 19
};

// Each escape stands exactly where this bulletin has always had it: some
// rows place theirs otherwise than the shared rows do, and callers' screens
// and scripts that read the files rely on the bytes.
constexpr BulletinRow kColourBody[] = {
    BoxTop(BulletinForm::Colour),  // row 8
    // row 9
    {Text("│ "_cp437, 2),          Colour(BoxColour),   Text("│ "_cp437, 2), Colour(LabelColour),
     Text("Total Calls: ", 13),    Colour(ValueColour), Counter(12),         Colour(LabelColour),
     Text("   ANSI Logons: ", 16), Colour(ValueColour), Counter(14),         Colour(LabelColour),
     Text("   RIP Logons: ", 15),  Colour(ValueColour), Counter(15),         Colour(LabelColour),
     Text("    Local: ", 11),      Colour(ValueColour), Counter(1),          Colour(BoxColour),
     Text(" │"_cp437, 2),          Colour(FrameColour), Text(" │"_cp437, 2)},
    BoxSeparator(BulletinForm::Colour),  // row 10
    // row 11
    {Text("│ "_cp437, 2),
     Colour(BoxColour),
     Text("│ "_cp437, 2),
     Colour(LabelColour),
     Text("Node1: ", 7),
     Colour(ValueColour),
     Counter(17),
     Colour(LabelColour),
     Text("         Node2: ", 16),
     Colour(ValueColour),
     Counter(18),
     Colour(LabelColour),
     Text("        Node3: ", 15),
     Colour(ValueColour),
     Counter(19),
     Colour(LabelColour),
     Text("          Node4: ", 17),
     Colour(ValueColour),
     Counter(20),
     Colour(BoxColour),
     Text(" │"_cp437, 2),
     Colour(FrameColour),
     Text(" │"_cp437, 2)},
    // row 12
    {Text("│ "_cp437, 2),
     Colour(BoxColour),
     Text("│ "_cp437, 2),
     Colour(LabelColour),
     Text("Node5: ", 7),
     Colour(ValueColour),
     Counter(21),
     Colour(LabelColour),
     Text("         Node6: ", 16),
     Colour(ValueColour),
     Counter(22),
     Colour(LabelColour),
     Text("        Node7: ", 15),
     Colour(ValueColour),
     Counter(23),
     Colour(LabelColour),
     Text("          Node8: ", 17),
     Colour(ValueColour),
     Counter(24),
     Colour(BoxColour),
     Text(" │"_cp437, 2),
     Colour(FrameColour),
     Text(" │"_cp437, 2)},
    BoxBottom(BulletinForm::Colour),  // row 13
    BoxTop(BulletinForm::Colour),     // row 14
    // row 15
    {Text("│ "_cp437, 2),      Colour(BoxColour),   Text("│  "_cp437, 3), Colour(LabelColour),
     Text("2400: ", 6),        Colour(ValueColour), Counter(2),           Colour(LabelColour),
     Text("     9600: ", 11),  Colour(ValueColour), Counter(3),           Colour(LabelColour),
     Text("   12000: ", 10),   Colour(ValueColour), Counter(4),           Colour(LabelColour),
     Text("     14400: ", 12), Colour(ValueColour), Counter(5),           Colour(LabelColour),
     Text("    16800: ", 11),  Colour(ValueColour), Counter(6),           Colour(BoxColour),
     Text(" │"_cp437, 2),      Colour(FrameColour), Text(" │"_cp437, 2)},
    // row 16
    {Text("│ "_cp437, 2),      Colour(BoxColour),   Text("│ "_cp437, 2), Colour(LabelColour),
     Text("19200: ", 7),       Colour(ValueColour), Counter(7),          Colour(LabelColour),
     Text("    21600: ", 11),  Colour(ValueColour), Counter(8),          Colour(LabelColour),
     Text("   24000: ", 10),   Colour(ValueColour), Counter(9),          Colour(LabelColour),
     Text("     26400: ", 12), Colour(ValueColour), Counter(10),         Colour(LabelColour),
     Text("    28800: ", 11),  Colour(ValueColour), Counter(11),         Colour(BoxColour),
     Text(" │ "_cp437, 3),     Colour(FrameColour), Text("│"_cp437, 1)},
    // row 17
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("├"_cp437), Text(kSingleRule), Text("┤ "_cp437),
     Colour(FrameColour), Text("│"_cp437, 1)},
    // row 18
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│ "_cp437, 2), Colour(LabelColour),
     Text("Error Correction: ", 18), Colour(ValueColour), Counter(25), Colour(LabelColour),
     Text("     New Callers: ", 18), Colour(ValueColour), Counter(13), Colour(LabelColour),
     Text("     Dropped Carriers: ", 23), Colour(ValueColour), Counter(16), Colour(BoxColour),
     Text(" │ "_cp437, 3), Colour(FrameColour), Text("│"_cp437, 1)},
    // row 19
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("└"_cp437), Text(kSingleRule), Text("┘ "_cp437),
     Colour(FrameColour), Text("│"_cp437, 1)},
};

static_assert(EveryRowColumns(kPlainBody, kBulletinColumns));
static_assert(EveryRowColumns(kColourBody, kBulletinColumns));

}  // namespace

// The first bulletin stage begins the writing of the board's files: from
// here to the last erase of the run no other run writes them.
void WriteModemBulletin() {
  LockDirectoryOfFile(BulletinPath(BulletinKind::ModemConnection, BulletinForm::Plain),
                      SiteOf(FailureSiteName::LockTextDirectory));
  SetTextColour(kLightGrey);
  MoveCursor(2, 9);
  WriteText("■ Creating ASCII Bulletin..... (DONE!)"_cp437);
  WriteBulletinForm(BulletinKind::ModemConnection, BulletinForm::Plain, kPlainBody);
  WriteBulletinForm(BulletinKind::ModemConnection, BulletinForm::Colour, kColourBody);
}

}  // namespace vantor
