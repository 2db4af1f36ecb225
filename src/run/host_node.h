// The host's node record: where its callers log and text files live.
#pragma once

#include <cstdint>

#include "run/byte_string.h"

namespace vantor {

constexpr int kHostNodeRecordSize = 512;

struct HostNodeRecordBytes {
  std::uint8_t bytes[kHostNodeRecordSize] = {};
};

extern HostNodeRecordBytes HostNodeRecord;

// The length-prefixed texts at offsets 18 and 47, each length taken at face
// value.
ByteString LogDirectory();
ByteString TextDirectory();

// Stage 6: reads the first record of SFNODE.DAT in the directory SFPATH
// names and comes back to the start directory.
void LoadHostNodeRecord();

}  // namespace vantor
