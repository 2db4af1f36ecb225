// How new files are kept until they are committed.
#pragma once

namespace vantor::platform {

// True (the default): a new file starts without any name (O_TMPFILE) where
// the file system allows it, so even a killed process leaves nothing
// behind; it gets a hidden name only for the moment of the commit. False: a
// hidden name from the start, as on file systems without O_TMPFILE. Tests
// run both ways.
void UseUnnamedTemporaries(bool use);

}  // namespace vantor::platform
