// The node record and the paths made of it: the input is the first record
// of SFNODE.DAT (512 bytes, zero-padded when shorter) followed by the value
// of SFPATH. The two directory texts must be their length bytes' worth of
// the record, the plan for SFPATH must follow the drive rule, and every
// path made of them must take apart into components that take apart the
// same way again, and be walked in a small board of its own to an absolute
// path or a refusal.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/host_path.h"
#include "fuzz_check.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"
#include "settings/host_node.h"

namespace {

void CheckText(const vantor::HostNodeRecordBytes& record, int offset) {
  vantor::ByteString text = vantor::LengthPrefixedText(record, offset);
  FUZZ_CHECK(text.Size() == record.bytes[offset]);
  FUZZ_CHECK(std::memcmp(text.bytes, record.bytes + offset + 1, text.Size()) == 0);
}

void CheckPlan(std::string_view sfPath) {
  vantor::HostDirectoryChange change = vantor::PlanHostDirectoryChange(sfPath);
  std::string_view value = sfPath.substr(0, 127);
  bool drive = value.size() >= 2 && value[1] == ':' &&
               ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
  FUZZ_CHECK(change.drive == (drive ? value[0] : 0));
  FUZZ_CHECK(change.directory == (drive && value.size() == 2 ? std::string_view() : value));
}

bool HoldsControlByte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

// The components of a parse: none empty or ".", ".." only ahead of every
// name in a relative path or after a name that holds a byte below 32; taken
// apart again from the same start, they are the same components.
void CheckComponents(const vantor::HostPathForm& form) {
  std::string_view components = form.components.View();
  vantor::PathComponents each{components, vantor::PathSeparators::kPosix};
  std::size_t count = 0;
  bool named = false;
  bool controlSeen = false;
  for (std::string_view component; vantor::NextComponent(each, &component);) {
    ++count;
    if (component == "..") {
      FUZZ_CHECK(form.start == vantor::HostPathStart::kCurrentDirectory ? !named || controlSeen
                                                                        : controlSeen);
    } else {
      named = true;
      controlSeen = controlSeen || HoldsControlByte(component);
    }
  }
  std::size_t separators = 0;
  for (char c : components) separators += c == '/';
  FUZZ_CHECK(components.empty() ? count == 0 : count == separators + 1);

  std::string again;
  if (form.start == vantor::HostPathStart::kSlash) again = "/";
  if (form.start == vantor::HostPathStart::kDrive) again = std::string(1, form.drive) + ":\\";
  // A relative name such as "C:X" would read as a drive.
  if (form.start == vantor::HostPathStart::kCurrentDirectory && components.size() >= 2 &&
      components[1] == ':') {
    return;
  }
  again += components;
  vantor::HostPathForm second;
  FUZZ_CHECK(vantor::ParseHostPath(again, vantor::PathSeparators::kHost, &second));
  FUZZ_CHECK(second.start == form.start && second.drive == form.drive);
  FUZZ_CHECK(second.components.View() == components);
}

void CheckPath(std::string_view hostPath) {
  vantor::HostPathForm form;
  bool parsed = vantor::ParseHostPath(hostPath, vantor::PathSeparators::kHost, &form);
  FUZZ_CHECK(form.holdsControlByte == HoldsControlByte(hostPath));
  if (parsed) CheckComponents(form);
  vantor::platform::WalkedEntry entry;
  int error = vantor::platform::WalkHostPath(hostPath, &entry);
  std::string_view shown = entry.shown.View();
  FUZZ_CHECK(shown.empty() || shown[0] == '/');
  // Only a POSIX path taken as it stands keeps a "\", as part of a name.
  FUZZ_CHECK(error != 0 || (!hostPath.empty() && hostPath[0] == '/') ||
             shown.find('\\') == std::string_view::npos);
}

char boardRoot[] = "/tmp/vantor-fuzz-XXXXXX";

void RemoveBoard() {
  std::string command = std::string("rm -rf ") + boardRoot;
  if (system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", boardRoot);
}

// The board, made current: Board/LOGS/Callers.Log, Board/TEXT/, and drive
// C: linked to Board through the drive table.
void MakeBoard() {
  char* root = boardRoot;
  if (mkdtemp(root) == nullptr || chdir(root) != 0) std::abort();
  std::atexit(RemoveBoard);
  if (system("mkdir -p Board/LOGS Board/TEXT wine/dosdevices && touch Board/LOGS/Callers.Log &&"
             " ln -s ../../Board wine/dosdevices/c:") != 0)
    std::abort();
  std::string prefix = std::string(root) + "/wine";
  setenv("WINEPREFIX", prefix.c_str(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeBoard();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vantor::HostNodeRecordBytes record;
  std::size_t recordBytes = size < sizeof record.bytes ? size : sizeof record.bytes;
  std::memcpy(record.bytes, data, recordBytes);
  std::string_view sfPath(reinterpret_cast<const char*>(data + recordBytes), size - recordBytes);

  CheckText(record, vantor::kLogDirectoryOffset);
  CheckText(record, vantor::kTextDirectoryOffset);
  CheckPlan(sfPath);

  vantor::HostPath log(vantor::LengthPrefixedText(record, vantor::kLogDirectoryOffset));
  log.Append("Callers.Log");
  CheckPath(log);
  vantor::HostPath bulletin(vantor::LengthPrefixedText(record, vantor::kTextDirectoryOffset));
  bulletin.Append("MODEM.BBS");
  CheckPath(bulletin);
  CheckPath(vantor::PlanHostDirectoryChange(sfPath).directory);
  return 0;
}
