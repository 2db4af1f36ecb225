/*
 * Turns the rows of a coloured CP437 bulletin into HTML lines. AppendBulletinHtml cuts off one row
 * at a time, asks IsHostRow whether it is to be shown, then walks it: ReadControlSequence measures
 * each escape, ApplySgr folds the colour ones into the current colours, and other bytes go out
 * through AppendHtmlText. The colours live across rows, while an open span never outlasts its row.
 * The output goes to the caller's BoundedText, which has to be started beforehand.
 */
#include "report/bulletin_html.h"

#include "base/cp437.h"

namespace vantor {

namespace {

constexpr char kEscape = '\x1B';
constexpr std::string_view kRowEnd = "\r\n";
constexpr std::string_view kSpanEnd = "</span>";

// A parameter's value; past this, no parameter means anything.
constexpr int kLargestParameter = 9999;
// Marks both an unusable parameter and a row with no span open; real values and colour pairs are
// never negative, so neither can be mistaken for it.
constexpr int kNoValue = -1;

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

// The value of one parameter: its decimal digits, 0 when it has none;
// kNoValue for one with a sub-parameter (":") or a private byte in it.
int ParameterValue(std::string_view parameter) {
  int value = 0;
  for (char c : parameter) {
    if (c < '0' || c > '9') return kNoValue;
    value = value * 10 + (c - '0');
    // Clamping at each digit keeps the next step at 99999 or less, so a long run of digits cannot
    // overflow the int.
    if (value > kLargestParameter) value = kLargestParameter;
  }
  return value;
}

// The arguments that follow an extended colour (38, 48): "5;N" or
// "2;R;G;B".
int ExtendedColourArguments(int selector) {
  // The counts include the selector itself, since the caller takes one off for it straight away.
  if (selector == 5) return 2;
  if (selector == 2) return 4;
  return 1;
}

// A colour pair as one number: the shown foreground (0 to 15) and the
// background (0 to 7).
int PairOf(TerminalColours colours) {
  // Bold light grey on blue is 15 * 8 + 4 = 124; AppendSpanStart gets 15 and 4 back by division
  // and remainder.
  return ShownForeground(colours) * kBackgroundColours + colours.background;
}

void AppendSpanStart(BoundedText& html, int pair) {
  // The template has the longest form, so a one-digit foreground just ends one byte earlier.
  char classes[] = "<span class=\"f00 b0\">";
  int foreground = pair / kBackgroundColours;
  std::size_t at = 14;  // after `<span class="f`
  if (foreground >= 10) classes[at++] = '1';
  classes[at++] = static_cast<char>('0' + foreground % 10);
  classes[at++] = ' ';
  classes[at++] = 'b';
  classes[at++] = static_cast<char>('0' + pair % kBackgroundColours);
  classes[at++] = '"';
  classes[at++] = '>';
  Append(html, std::string_view(classes, at));
}

}  // namespace

void ApplySgr(TerminalColours& colours, std::string_view parameters) {
  int passOver = 0;  // arguments of an extended colour still to come
  bool extended = false;
  while (true) {
    std::size_t end = parameters.find(';');
    // Without a ";" the whole rest is taken, so an empty list still makes one round, with value 0,
    // and resets.
    int value = ParameterValue(parameters.substr(0, end));
    // Tested before the values, so arguments are not read as colours. In "38;5;1;31" the 38 sets
    // 1, the 5 makes it 2 and then 1, the 1 brings it to 0, and 31 sets the foreground.
    if (passOver > 0) {
      // The first argument says how many more there are.
      if (extended) passOver = ExtendedColourArguments(value);
      extended = false;
      --passOver;
    } else if (value == 0) {
      colours = TerminalColours{};
    } else if (value == 1) {
      colours.bold = true;
    } else if (value == 22) {
      colours.bold = false;
    } else if (value >= 30 && value <= 37) {
      colours.foreground = value - 30;
    } else if (value == 39) {
      colours.foreground = TerminalColours{}.foreground;
    } else if (value >= 40 && value <= 47) {
      colours.background = value - 40;
    } else if (value == 49) {
      colours.background = TerminalColours{}.background;
    } else if (value == 38 || value == 48) {
      passOver = 1;
      extended = true;
    }
    if (end == std::string_view::npos) return;
    parameters.remove_prefix(end + 1);
  }
}

ControlSequence ReadControlSequence(std::string_view text) {
  ControlSequence sequence;
  if (text.size() < 2 || text[0] != kEscape || text[1] != '[') return sequence;
  std::size_t at = 2;
  while (at < text.size() && IsParameterByte(text[at])) ++at;
  std::size_t parametersEnd = at;
  while (at < text.size() && IsIntermediateByte(text[at])) ++at;
  // The byte that breaks the sequence is not counted, so the caller reads it next as text or as a
  // new escape.
  if (at == text.size() || !IsFinalByte(text[at])) {
    sequence.length = at;
    return sequence;
  }
  sequence.length = at + 1;
  sequence.parameters = text.substr(2, parametersEnd - 2);
  // The private bytes "<" to "?" sort above the digits, ":" and ";", so one comparison finds them.
  bool privateParameters = !sequence.parameters.empty() && sequence.parameters[0] >= '<';
  sequence.sgr = text[at] == 'm' && parametersEnd == at && !privateParameters;
  return sequence;
}

bool IsHostRow(std::string_view row) {
  char shown[4];
  std::size_t count = 0;
  for (std::size_t at = 0; at < row.size();) {
    ControlSequence sequence = ReadControlSequence(row.substr(at));
    if (sequence.length != 0) {
      at += sequence.length;
      continue;
    }
    // A fifth shown byte settles it, as no host row is that long; a row of four fails the
    // comparison below.
    if (count == sizeof shown) return false;
    shown[count++] = row[at++];
  }
  std::string_view bytes(shown, count);
  return bytes == "\x0C\x02\x03" || bytes == "\x10";
}

void AppendHtmlText(BoundedText& html, std::string_view cp437) {
  for (char byte : cp437) {
    switch (byte) {
      case '&':
        Append(html, "&amp;");
        break;
      case '<':
        Append(html, "&lt;");
        break;
      case '>':
        Append(html, "&gt;");
        break;
      default: {
        // No CP437 character needs more than three bytes in UTF-8.
        char utf8[3];
        Append(html, std::string_view(utf8, Cp437ToUtf8(static_cast<unsigned char>(byte), utf8)));
      }
    }
  }
}

void AppendBulletinHtml(BoundedText& html, std::string_view colourBytes) {
  TerminalColours colours;
  while (!colourBytes.empty()) {
    std::size_t end = colourBytes.find(kRowEnd);
    std::string_view row = colourBytes.substr(0, end);
    // A final CR LF leaves nothing behind, so it adds no empty last line.
    colourBytes.remove_prefix(end == std::string_view::npos ? row.size() : end + kRowEnd.size());
    bool shown = !IsHostRow(row);
    int openPair = kNoValue;  // the pair of the span open in this row
    for (std::size_t at = 0; at < row.size();) {
      ControlSequence sequence = ReadControlSequence(row.substr(at));
      if (sequence.length != 0) {
        if (sequence.sgr) ApplySgr(colours, sequence.parameters);
        at += sequence.length;
        continue;
      }
      if (shown) {
        // Compared at a shown byte, not at the escape, so escapes that end on the same pair, or
        // have no text after them, add no markup.
        int pair = PairOf(colours);
        if (pair != openPair) {
          if (openPair != kNoValue) Append(html, kSpanEnd);
          AppendSpanStart(html, pair);
          openPair = pair;
        }
        AppendHtmlText(html, row.substr(at, 1));
      }
      ++at;
    }
    if (!shown) continue;
    if (openPair != kNoValue) Append(html, kSpanEnd);
    Append(html, "\n");
  }
}

}  // namespace vantor
