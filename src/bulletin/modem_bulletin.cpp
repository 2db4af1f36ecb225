// The modem connection bulletin: calls, logons, nodes, connection speeds and
// connection figures.
#include "base/colours.h"
#include "base/cp437_literal.h"
#include "bulletin/bulletin_file.h"
#include "bulletin/bulletins.h"
#include "bulletin/frame_rows.h"
#include "runtime/console.h"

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
    {Text("│ "_cp437, 2),          Colour(BoxColour),   Text("│ "_cp437, 2), Colour(LabelColour),
     Text("Total Calls: ", 13),    Colour(ValueColour), Counter(12),         Colour(LabelColour),
     Text("   ANSI Logons: ", 16), Colour(ValueColour), Counter(14),         Colour(LabelColour),
     Text("   RIP Logons: ", 15),  Colour(ValueColour), Counter(15),         Colour(LabelColour),
     Text("    Local: ", 11),      Colour(ValueColour), Counter(1),          Colour(BoxColour),
     Text(" │"_cp437, 2),          Colour(FrameColour), Text(" │"_cp437, 2)},
    kBoxSeparator,  // row 10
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
    kBoxBottom,  // row 13
    kBoxTop,     // row 14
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

static_assert(EveryRowColumns(kBody, kBulletinColumns));

}  // namespace

void WriteModemBulletin() {
  SetTextColour(kLightGrey);
  MoveCursor(2, 9);
  WriteText("■ Creating ASCII Bulletin..... (DONE!)"_cp437);
  WriteBulletinForm(BulletinKind::ModemConnection, BulletinForm::Plain, kBody);
  WriteBulletinForm(BulletinKind::ModemConnection, BulletinForm::Colour, kBody);
}

}  // namespace vantor
