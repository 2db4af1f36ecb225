// The door usage bulletin: the door total, the most-used door, improper
// returns and the runs of each of the 24 doors.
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
     Text(" Total Door Usage: ", 19), Colour(ValueColour), kDoorTotalField, Colour(LabelColour),
     Text("     Most Used Door: ", 21), Colour(ValueColour), kMostUsedDoorLetter,
     Colour(LabelColour), Text("     Improper Returns: ", 23), Colour(ValueColour),
     Counter(Event::Improper), Colour(BoxColour), Text(" │"_cp437, 2), Colour(FrameColour),
     Text(" │"_cp437, 2)},
    // row 10
    {Text("│"_cp437, 1), Colour(BoxColour), Text(" ├"_cp437), Text(kSingleRule), Text("┤"_cp437),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    // row 11
    {Text("│"_cp437, 1),           Colour(BoxColour),   Text(" │ "_cp437, 3),  Colour(LabelColour),
     Text("Door A: ", 8),          Colour(ValueColour), Counter(Event::DoorA), Colour(LabelColour),
     Text("       Door B: ", 15),  Colour(ValueColour), Counter(Event::DoorB), Colour(LabelColour),
     Text("        Door C: ", 16), Colour(ValueColour), Counter(Event::DoorC), Colour(LabelColour),
     Text("        Door D: ", 16), Colour(ValueColour), Counter(Event::DoorD), Colour(BoxColour),
     Text(" │ "_cp437, 3),         Colour(FrameColour), Text("│"_cp437, 1)},
    // row 12
    {Text("│"_cp437, 1),           Colour(BoxColour),   Text(" │ "_cp437, 3),  Colour(LabelColour),
     Text("Door E: ", 8),          Colour(ValueColour), Counter(Event::DoorE), Colour(LabelColour),
     Text("       Door F: ", 15),  Colour(ValueColour), Counter(Event::DoorF), Colour(LabelColour),
     Text("        Door H: ", 16), Colour(ValueColour), Counter(Event::DoorH), Colour(LabelColour),
     Text("        Door I: ", 16), Colour(ValueColour), Counter(Event::DoorI), Colour(BoxColour),
     Text(" │ "_cp437, 3),         Colour(FrameColour), Text("│"_cp437, 1)},
    // row 13
    {Text("│"_cp437, 1),           Colour(BoxColour),   Text(" │ "_cp437, 3),  Colour(LabelColour),
     Text("Door J: ", 8),          Colour(ValueColour), Counter(Event::DoorJ), Colour(LabelColour),
     Text("       Door K: ", 15),  Colour(ValueColour), Counter(Event::DoorK), Colour(LabelColour),
     Text("        Door L: ", 16), Colour(ValueColour), Counter(Event::DoorL), Colour(LabelColour),
     Text("        Door M: ", 16), Colour(ValueColour), Counter(Event::DoorM), Colour(BoxColour),
     Text(" │ "_cp437, 3),         Colour(FrameColour), Text("│"_cp437, 1)},
    // row 14
    {Text("│"_cp437, 1),           Colour(BoxColour),   Text(" │ "_cp437, 3),  Colour(LabelColour),
     Text("Door N: ", 8),          Colour(ValueColour), Counter(Event::DoorN), Colour(LabelColour),
     Text("       Door O: ", 15),  Colour(ValueColour), Counter(Event::DoorO), Colour(LabelColour),
     Text("        Door P: ", 16), Colour(ValueColour), Counter(Event::DoorP), Colour(LabelColour),
     Text("        Door R: ", 16), Colour(ValueColour), Counter(Event::DoorR), Colour(BoxColour),
     Text(" │ "_cp437, 3),         Colour(FrameColour), Text("│"_cp437, 1)},
    // row 15
    {Text("│"_cp437, 1),           Colour(BoxColour),   Text(" │ "_cp437, 3),  Colour(LabelColour),
     Text("Door S: ", 8),          Colour(ValueColour), Counter(Event::DoorS), Colour(LabelColour),
     Text("       Door T: ", 15),  Colour(ValueColour), Counter(Event::DoorT), Colour(LabelColour),
     Text("        Door U: ", 16), Colour(ValueColour), Counter(Event::DoorU), Colour(LabelColour),
     Text("        Door V: ", 16), Colour(ValueColour), Counter(Event::DoorV), Colour(BoxColour),
     Text(" │ "_cp437, 3),         Colour(FrameColour), Text("│"_cp437, 1)},
    // row 16
    {Text("│"_cp437, 1),           Colour(BoxColour),   Text(" │ "_cp437, 3),  Colour(LabelColour),
     Text("Door W: ", 8),          Colour(ValueColour), Counter(Event::DoorW), Colour(LabelColour),
     Text("       Door X: ", 15),  Colour(ValueColour), Counter(Event::DoorX), Colour(LabelColour),
     Text("        Door Y: ", 16), Colour(ValueColour), Counter(Event::DoorY), Colour(LabelColour),
     Text("        Door Z: ", 16), Colour(ValueColour), Counter(Event::DoorZ), Colour(BoxColour),
     Text(" │ "_cp437, 3),         Colour(FrameColour), Text("│"_cp437, 1)},
    kBoxBottom,  // row 17
};

static_assert(EveryRowColumns(kBody, kBulletinColumns));

}  // namespace

std::span<const BulletinRow> DoorBody() { return kBody; }

}  // namespace vantor
