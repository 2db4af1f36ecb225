// The screen model drawn on an ANSI/VT terminal. The mirror keeps a copy of
// what the terminal shows and sends only the difference: cursor moves, SGR
// colours and the changed characters as UTF-8. Pure: it renders into an
// OutputSink and never touches the terminal itself.
#pragma once

#include "base/screen_model.h"
#include "platform/output_sink.h"

namespace vantor::platform {

struct MirrorStyle {
  // The Linux console sets its cursor shape with ESC [ ? N c; DECSCUSR
  // there would set the keyboard LEDs.
  bool linuxConsole = false;
};

// A terminal that does not tell its size.
constexpr int kUnknownSize = 0;

// What the terminal shows, as far as the mirror drew it.
struct TerminalShadow {
  bool drawn = false;  // nothing drawn yet: the first frame clears the screen
  // The terminal's size. Nothing is drawn beyond its last column or row, so
  // a terminal smaller than the model shows the model's top-left part
  // without wrapping or scrolling. Unknown: the model's size.
  int columns = kUnknownSize;
  int rows = kUnknownSize;
  Cell cells[kMaxScreenRows][kMaxScreenColumns];
  Attribute attribute;   // the terminal's current SGR colours
  int cursorColumn = 0;  // 0: not known (after a character in the last column)
  int cursorRow = 0;
  bool cursorVisible = true;
  // The shape last set; none yet, so the first visible cursor sets it.
  int cursorStartLine = 0;
  int cursorEndLine = 0;
};

// Brings the terminal from `shadow` to `screen`, updating `shadow`. The
// cursor is put where the model has it, or at the nearest visible cell.
void RenderMirror(const ScreenModel& screen, TerminalShadow& shadow, MirrorStyle style,
                  OutputSink& out);

// Leaves the terminal as a shell expects it: the colours reset and the
// cursor visible, where the screen model has it.
void RenderTerminalReset(TerminalShadow& shadow, OutputSink& out);

}  // namespace vantor::platform
