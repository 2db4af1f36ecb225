// A host path as the platform translates it, shown for a table of cases:
// the POSIX path, or why there is none.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_path_posix.h"

namespace vantor::test {

// The translated path, or "<unmapped>", "<too long>" or "<bad name>".
inline std::string TranslatedPath(std::string_view hostPath) {
  platform::PosixPath path;
  platform::PathStatus status = platform::TranslateHostPath(hostPath, &path);
  if (status == platform::PathStatus::kUnmappedDrive) return "<unmapped>";
  if (status == platform::PathStatus::kTooLong) return "<too long>";
  if (status == platform::PathStatus::kBadName) return "<bad name>";
  return std::string(path.View());
}

}  // namespace vantor::test
