// Makes this test program's files look like a file system without
// O_TMPFILE, as some are, for the platform's tests of the files it creates:
// an open for a file without a name then fails with EOPNOTSUPP, and every
// other open goes through. Defined in unnamed_files_refused.cpp, whose
// openat stands in front of the C library's for the whole program.
#pragma once

namespace vantor::test {

void RefuseUnnamedFiles(bool refuse);

}  // namespace vantor::test
