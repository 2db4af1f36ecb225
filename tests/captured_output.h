// A platform::OutputSink for tests: everything rendered ends up in a string. A tiny
// buffer makes every render drain it many times.
#pragma once

#include <string>

#include "platform/output_sink.h"

namespace vantor::test {

class CapturedOutput {
 public:
  CapturedOutput() { Text().clear(); }
  platform::OutputSink& Sink() { return sink_; }
  // What was rendered since the last call.
  std::string Take() {
    sink_.Drain();
    std::string text = Text();
    Text().clear();
    return text;
  }

 private:
  static std::string& Text() {
    static std::string text;
    return text;
  }
  static void Collect(platform::OutputSink& sink) {
    Text().append(sink.bytes, sink.length);
    sink.length = 0;
  }
  char bytes_[7];
  platform::OutputSink sink_{bytes_, sizeof bytes_, Collect};
};

}  // namespace vantor::test
