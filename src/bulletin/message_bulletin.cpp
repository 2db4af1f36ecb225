// The message information bulletin: message, mail and node-chat figures.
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
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│"_cp437, 1), Colour(LabelColour),
     Text("    SF-Quick Mail: ", 19), Colour(ValueColour), Counter(Event::EnteredSfQuick),
     Colour(LabelColour), Text("   Full Lakota Use: ", 20), Colour(ValueColour),
     Counter(Event::LakotaStarted), Colour(LabelColour), Text("    Public Messages: ", 21),
     Colour(ValueColour), Counter(Event::Public), Colour(BoxColour), Text(" │"_cp437, 2),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    kBoxSeparator,  // row 10
    // row 11
    {Text("│ "_cp437, 2), Colour(BoxColour), Text("│"_cp437, 1), Colour(LabelColour),
     Text(" Net-Mail Entered: ", 19), Colour(ValueColour), Counter(Event::NetMail),
     Colour(LabelColour), Text("   Delete Messages: ", 20), Colour(ValueColour),
     Counter(Event::Deleted), Colour(LabelColour), Text("    Node Chats Used: ", 21),
     Colour(ValueColour), Counter(Event::EnteredNodeChat), Colour(BoxColour), Text(" │"_cp437, 2),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    // row 12
    {Text("│"_cp437, 1), Colour(BoxColour), Text(" │"_cp437, 2), Colour(LabelColour),
     Text(" Lakota Exp Used : ", 19), Colour(ValueColour), Counter(Event::Export),
     Colour(LabelColour), Text("   Lakota Imp Used: ", 20), Colour(ValueColour),
     Counter(Event::Import), Colour(LabelColour), Text("    Non-Public Msgs: ", 21),
     Colour(ValueColour), Counter(Event::NonPublic), Colour(BoxColour), Text(" │"_cp437, 2),
     Colour(FrameColour), Text(" │"_cp437, 2)},
    kBoxBottom,  // row 13
};

static_assert(EveryRowColumns(kBody, kBulletinColumns));

}  // namespace

std::span<const BulletinRow> MessageBody() { return kBody; }

}  // namespace vantor
