// The node record and the paths made of it: the input is the first record
// of SFNODE.DAT (512 bytes, zero-padded when shorter) followed by the value
// of SFPATH. The two directory texts must be their length bytes' worth of
// the record, the plan for SFPATH must follow the drive rule, and every
// path made of them must translate to a POSIX path in a small board of its
// own, the same path again when translated a second time.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/dos_path_posix.h"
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

void CheckTranslation(std::string_view hostPath) {
  vantor::platform::PosixPath first;
  vantor::platform::PathStatus status = vantor::platform::TranslateHostPath(hostPath, &first);
  if (status != vantor::platform::PathStatus::kOk) return;
  FUZZ_CHECK(first.length < vantor::platform::PosixPath::kCapacity);
  FUZZ_CHECK(first.bytes[first.length] == '\0');
  // Only a POSIX path that names an existing entry as it stands keeps a
  // "\\", as part of a name.
  struct stat info;
  std::string given(hostPath.substr(0, hostPath.find('\0')));
  bool asItStands = !given.empty() && given[0] == '/' && lstat(given.c_str(), &info) == 0;
  FUZZ_CHECK(asItStands || first.View().find('\\') == std::string_view::npos);
  // A result that begins like a drive is a relative name such as ".\C:X".
  std::string_view posix = first.View();
  if (posix.size() >= 2 && posix[1] == ':') return;
  vantor::platform::PosixPath second;
  FUZZ_CHECK(vantor::platform::TranslateHostPath(posix, &second) ==
             vantor::platform::PathStatus::kOk);
  FUZZ_CHECK(second.View() == posix);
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
  CheckTranslation(log);
  vantor::HostPath bulletin(vantor::LengthPrefixedText(record, vantor::kTextDirectoryOffset));
  bulletin.Append("MODEM.BBS");
  CheckTranslation(bulletin);
  CheckTranslation(vantor::PlanHostDirectoryChange(sfPath).directory);
  return 0;
}
