// The modem connection bulletin: calls, logons, nodes, connection speeds and
// connection figures.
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
    {Text("│ "_cp437, 2),         Colour(BoxColour),         Text("│ "_cp437, 2),
     Colour(LabelColour),         Text("Total Calls: ", 13), Colour(ValueColour),
     Counter(Event::Caller),      Colour(LabelColour),       Text("   ANSI Logons: ", 16),
     Colour(ValueColour),         Counter(Event::Ansi),      Colour(LabelColour),
     Text("   RIP Logons: ", 15), Colour(ValueColour),       Counter(Event::Rip),
     Colour(LabelColour),         Text("    Local: ", 11),   Colour(ValueColour),
     Counter(Event::LocalLogOn),  Colour(BoxColour),         Text(" │"_cp437, 2),
     Colour(FrameColour),         Text(" │"_cp437, 2)},
    kBoxSeparator,  // row 10
    // row 11
    {Text("│ "_cp437, 2),
     Colour(BoxColour),
     Text("│ "_cp437, 2),
     Colour(LabelColour),
     Text("Node1: ", 7),
     Colour(ValueColour),
     Counter(Event::Node1),
     Colour(LabelColour),
     Text("         Node2: ", 16),
     Colour(ValueColour),
     Counter(Event::Node2),
     Colour(LabelColour),
     Text("        Node3: ", 15),
     Colour(ValueColour),
     Counter(Event::Node3),
     Colour(LabelColour),
     Text("          Node4: ", 17),
     Colour(ValueColour),
     Counter(Event::Node4),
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
     Counter(Event::Node5),
     Colour(LabelColour),
     Text("         Node6: ", 16),
     Colour(ValueColour),
     Counter(Event::Node6),
     Colour(LabelColour),
     Text("        Node7: ", 15),
     Colour(ValueColour),
     Counter(Event::Node7),
     Colour(LabelColour),
     Text("          Node8: ", 17),
     Colour(ValueColour),
     Counter(Event::Node8),
     Colour(BoxColour),
     Text(" │"_cp437, 2),
     Colour(FrameColour),
     Text(" │"_cp437, 2)},
    kBoxBottom,  // row 13
    kBoxTop,     // row 14
    // row 15
    {Text("│ "_cp437, 2),      Colour(BoxColour),   Text("│  "_cp437, 3),     Colour(LabelColour),
     Text("2400: ", 6),        Colour(ValueColour), Counter(Event::Bps2400),  Colour(LabelColour),
     Text("     9600: ", 11),  Colour(ValueColour), Counter(Event::Bps9600),  Colour(LabelColour),
     Text("   12000: ", 10),   Colour(ValueColour), Counter(Event::Bps12000), Colour(LabelColour),
     Text("     14400: ", 12), Colour(ValueColour), Counter(Event::Bps14400), Colour(LabelColour),
     Text("    16800: ", 11),  Colour(ValueColour), Counter(Event::Bps16800), Colour(BoxColour),
     Text(" │"_cp437, 2),      Colour(FrameColour), Text(" │"_cp437, 2)},
    // row 16
    {Text("│ "_cp437, 2),      Colour(BoxColour),   Text("│ "_cp437, 2),      Colour(LabelColour),
     Text("19200: ", 7),       Colour(ValueColour), Counter(Event::Bps19200), Colour(LabelColour),
     Text("    21600: ", 11),  Colour(ValueColour), Counter(Event::Bps21600), Colour(LabelColour),
     Text("   24000: ", 10),   Colour(ValueColour), Counter(Event::Bps24000), Colour(LabelColour),
     Text("     26400: ", 12), Colour(ValueColour), Counter(Event::Bps26400), Colour(LabelColour),
     Text("    28800: ", 11),  Colour(ValueColour), Counter(Event::Bps28800), Colour(BoxColour),
     Text(" │ "_cp437, 3),     Colour(FrameColour), Text("│"_cp437, 1)},
    // row 17
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("├"_cp437), Text(kSingleRule), Text("┤ "_cp437),
     Colour(FrameColour), Text("│"_cp437, 1)},
    // row 18
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│ "_cp437, 2), Colour(LabelColour),
     Text("Error Correction: ", 18), Colour(ValueColour), Counter(Event::ErrorCorrection),
     Colour(LabelColour), Text("     New Callers: ", 18), Colour(ValueColour),
     Counter(Event::NewUser), Colour(LabelColour), Text("     Dropped Carriers: ", 23),
     Colour(ValueColour), Counter(Event::Dropped), Colour(BoxColour), Text(" │ "_cp437, 3),
     Colour(FrameColour), Text("│"_cp437, 1)},
    // row 19
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("└"_cp437), Text(kSingleRule), Text("┘ "_cp437),
     Colour(FrameColour), Text("│"_cp437, 1)},
};

// Checked while compiling, so an edited label whose blanks no longer add up stops the build
// instead of shifting the right-hand frame. Escapes take no column and a counter stands for four:
// row 9 gives 2+2+13+4+16+4+15+4+11+4+2+2 = 79, and row 18 gives 2+2+18+4+18+4+23+4+3+1 = 79. A
// longer count shows up only at run time, where FitWideCounters takes blanks from the row. A
// five-column Total Calls takes one of the three blanks before "ANSI"; a five-column Local has
// only single blanks after it, so it takes one of the four before its own label.
static_assert(EveryRowColumns(kBody, kBulletinColumns));

}  // namespace

// The view covers the twelve rows 8 to 19 in order, and it stays valid after the return because
// kBody has static storage. The rows hold no figures or colour bytes, only which counter or
// palette entry belongs at each place. ComposeRow looks those up in RunStatistics and AnsiPalette
// when it builds a row, so the counts must be final by then and, for the colour form,
// SetUpAnsiPalette must have run. The plain form comes from these same rows with the colour pieces
// skipped, so a change to a label or its blanks alters both forms.
std::span<const BulletinRow> ModemBody() { return kBody; }

}  // namespace vantor
