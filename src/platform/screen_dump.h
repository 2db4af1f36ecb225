// The screen as plain text, for a run whose output is not a terminal (a
// pipe, a file, cron): rows 1 to the last row that shows anything, each
// without its trailing blanks and ended by LF, in UTF-8.
#pragma once

#include "base/screen_model.h"
#include "platform/output_sink.h"

namespace vantor::platform {

void RenderScreenDump(const ScreenModel& screen, OutputSink& out);

}  // namespace vantor::platform
