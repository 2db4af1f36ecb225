// The board that the path tests walk host paths on, in a scratch directory
// made current:
//   Board/LOGS/Callers.Log, Board/TEXT/Dup.txt and DUP.TXT, drives/c/SF/TEXT/,
//   a directory whose name holds a backslash ("Back\Slash"), and the Wine
//   prefix's drive table wine/dosdevices with c: -> drives/c, set as
//   WINEPREFIX (unset again by LeaveDosBoard).
#pragma once

#include <unistd.h>

#include <cstdlib>

#include "scratch_directory.h"
#include "whole_files.h"

namespace vantor::test {

inline void MakeDosBoard(const ScratchDirectory& scratch) {
  MakeDirectories(scratch / "Board/LOGS");
  MakeDirectories(scratch / "Board/TEXT");
  MakeDirectories(scratch / "drives/c/SF/TEXT");
  MakeDirectories(scratch / "wine/dosdevices");
  MakeDirectories(scratch / "Back\\Slash");
  WriteWholeFile(scratch / "Board/LOGS/Callers.Log", "");
  WriteWholeFile(scratch / "Board/TEXT/Dup.txt", "");
  WriteWholeFile(scratch / "Board/TEXT/DUP.TXT", "");
  ::symlink((scratch / "drives/c").c_str(), (scratch / "wine/dosdevices/c:").c_str());
  ::setenv("WINEPREFIX", (scratch / "wine").c_str(), 1);
  scratch.Enter();
}

inline void LeaveDosBoard() { ::unsetenv("WINEPREFIX"); }

}  // namespace vantor::test
