// Placeholder until SFNODE.DAT is read: the record stays 512 zero bytes.
#include "run/host_node.h"

namespace vantor {

HostNodeRecordBytes HostNodeRecord;

ByteString LogDirectory() { return {}; }
ByteString TextDirectory() { return {}; }
void LoadHostNodeRecord() {}

}  // namespace vantor
