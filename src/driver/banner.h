// Stage 7: the banner on rows 1 to 6 and its five tones.
#pragma once

namespace vantor {

void ShowBanner();

}  // namespace vantor
