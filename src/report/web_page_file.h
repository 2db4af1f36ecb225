// The stage of --html: the run's web page, made from the Colour files of
// the bulletins this run put in place, read back, and written as its file.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vantor {

// The bulletins a page shows of the Colour files it read back, in their
// order: a file that a later one read again (two kinds of one name, the
// later kind's file replacing the earlier's) is shown once, at the later
// place, as it holds the later kind. Bulletins of two kinds always differ,
// so equal bytes are one file.
std::size_t ShownOnce(std::span<std::string_view> bulletins);

// After the bulletins are in place, with --html: the page of the run's
// date, the board's name, the counts and every bulletin written, read back
// from the files the run put in place: each kind the run writes (the
// trends bulletin among them in a run with a history) but those named
// NONE, or the combined bulletin in append mode.
void WriteWebPageFile();

}  // namespace vantor
