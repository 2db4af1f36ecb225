// What a file or directory operation gives: how it ended and the entry it
// concerns, one plain value with its own storage, so that a failure carries
// everything its report needs to the place that reports it.
#pragma once

#include <string_view>

#include "base/byte_string.h"
#include "base/error_codes.h"

namespace vantor {

// Why, in the operator's words: a path and a sentence around it fit.
using FailureWords = FixedBytes<HostPath::kCapacity + 128>;

struct OperationResult {
  ErrorCode code = ErrorCode::kNone;
  int systemError = 0;  // the errno behind `code`; 0 when the platform itself refused
  // The system's words for `systemError` ("Permission denied") or the
  // platform's own ("a symbolic link owned by another account"); empty
  // when neither said more than the code.
  FailureWords reason;
  // The entry the operation used or tried, as an absolute POSIX path: after
  // the letter-case match, a link named as the link, where a walk stopped
  // when it failed on the way. Empty when it names none.
  HostPath path;

  bool Failed() const { return code != ErrorCode::kNone; }
  int ErrorNumber() const { return ErrorNumberOf(code, systemError); }
  // The reason, else the code's own words.
  std::string_view Words() const { return reason.Empty() ? DefaultWordsOf(code) : reason.View(); }
};

// `code` about `path`, with no more words than the code's.
inline OperationResult ResultOf(ErrorCode code, std::string_view path) {
  OperationResult result;
  result.code = code;
  result.path.Assign(path);
  return result;
}

}  // namespace vantor
