// The files this process has put in place, so that it can tell them when it
// reads them back (the join reads its own Temp files).
#pragma once

#include <sys/stat.h>

#include <string_view>

namespace vantor::platform {

// Records the file whose fstat is `identity` as committed under `name` in
// the directory open as `directory`; it replaces what was recorded there
// before.
void RecordCommitted(int directory, std::string_view name, const struct stat& identity);

// Whether `identity` is the file last recorded under `name` in the
// directory open as `directory` (any handle of that same directory).
bool IsCommitted(int directory, std::string_view name, const struct stat& identity);

}  // namespace vantor::platform
