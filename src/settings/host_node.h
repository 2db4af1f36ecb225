// The host's node record: where its callers log and text files live.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/byte_string.h"
#include "runtime/host_files.h"

namespace vantor {

constexpr int kHostNodeRecordSize = 512;
constexpr int kLogDirectoryOffset = 18;
constexpr int kTextDirectoryOffset = 47;

struct HostNodeRecordBytes {
  std::uint8_t bytes[kHostNodeRecordSize] = {};
};

// Two process-wide records, filled by the node-record stage
// (LoadHostNodeRecord); test::ResetProcess sets them back. The record as
// read, whose texts name the log and text directories for the later
// stages.
extern HostNodeRecordBytes HostNodeRecord;

// SFNODE.DAT as the stage opened or tried it, for the dry runs' reports.
extern ReadEntry NodeFile;

// The length-prefixed text whose length byte is at `offset`, the length
// taken at face value. The longest text from either offset still ends inside
// the record.
ByteString LengthPrefixedText(const HostNodeRecordBytes& record, int offset);

// The texts at offsets 18 and 47, used as prefixes of file names.
ByteString LogDirectory();
ByteString TextDirectory();

// How the value of SFPATH is made the current directory.
struct HostDirectoryChange {
  char drive = 0;              // a drive letter to change to first, or 0
  std::string_view directory;  // a path to change to, empty for none
};

// Only the first 127 characters of SFPATH count. A leading drive letter and
// colon changes drive; anything after the colon makes the whole value a path.
HostDirectoryChange PlanHostDirectoryChange(std::string_view sfPath);

// Reads the first record of SFNODE.DAT in the directory SFPATH
// names and comes back to the start directory.
void LoadHostNodeRecord();

}  // namespace vantor
