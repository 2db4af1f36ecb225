#include "driver/banner.h"

#include <cstdint>
#include <string_view>

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/version_text.h"
#include "runtime/console.h"

namespace vantor {

namespace {

// Shown in light blue on banner row 2, then 15 blanks.
constexpr auto kBannerTitle = WithVersionInColumns<29>("VANTOR v");

// 44 columns, shown in white on banner row 4; the last is a blank, so the
// text stands one column clear of the frame's right border, as the title
// on row 2 does.
constexpr std::string_view kBannerCredit = "Callers-log statistics of multi-node boards ";
static_assert(kBannerCredit.size() == 44 && kBannerCredit.back() == ' ');

// The frame of the banner, 47 columns wide.
constexpr std::string_view kBannerTop = "╒═════════════════════════════════════════════╕"_cp437;
constexpr std::string_view kBannerLeft = "│ "_cp437;
constexpr std::string_view kBannerRight = "│"_cp437;
constexpr std::string_view kBannerEmpty = "│                                             │"_cp437;
constexpr std::string_view kBannerBottom = "╘═════════════════════════════════════════════╛"_cp437;
static_assert(kBannerTop.size() == 47 && kBannerEmpty.size() == 47 && kBannerBottom.size() == 47);

}  // namespace

void ShowBanner() {
  SetTextColour(kYellow);
  WriteLine(kBannerTop);
  WriteText(kBannerLeft);
  SetTextColour(kLightBlue);
  WriteText(kBannerTitle.View());
  WriteText("               ");
  SetTextColour(kYellow);
  WriteLine(kBannerRight);
  WriteLine(kBannerEmpty);
  WriteText(kBannerLeft);
  SetTextColour(kWhite);
  WriteText(kBannerCredit);
  SetTextColour(kYellow);
  WriteLine(kBannerRight);
  WriteLine(kBannerEmpty);
  WriteLine(kBannerBottom);

  static constexpr struct {
    std::uint16_t hertz;
    std::uint16_t milliseconds;
  } kTones[] = {{100, 200}, {250, 200}, {400, 200}, {550, 200}, {900, 500}};
  for (const auto& tone : kTones) {
    StartTone(tone.hertz);
    Wait(tone.milliseconds);
  }
  StopTone();
}

}  // namespace vantor
