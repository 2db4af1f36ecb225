// The node record and the paths made of it: the input is the first record
// of SFNODE.DAT (512 bytes, zero-padded when shorter) followed by the value
// of SFPATH. The two directory texts must be their length bytes' worth of
// the record, the plan for SFPATH must follow the drive rule, and every
// path made of them must translate to a POSIX path in a small board of its
// own, the same path again when translated a second time.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "run/host_node.h"

#if __has_include("platform/dos_path_posix.h")
#include "platform/dos_path_posix.h"
#define VANTOR_FUZZ_PATHS 1
#endif

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckText(const vantor::HostNodeRecordBytes& record, int offset) {
  vantor::ByteString text = vantor::LengthPrefixedText(record, offset);
  Check(text.Size() == record.bytes[offset]);
  Check(std::memcmp(text.bytes, record.bytes + offset + 1, text.Size()) == 0);
}

void CheckPlan(std::string_view sfPath) {
  vantor::HostDirectoryChange change = vantor::PlanHostDirectoryChange(sfPath);
  std::string_view value = sfPath.substr(0, 127);
  bool drive = value.size() >= 2 && value[1] == ':' &&
               ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
  Check(change.drive == (drive ? value[0] : 0));
  Check(change.directory == (drive && value.size() == 2 ? std::string_view() : value));
}

#ifdef VANTOR_FUZZ_PATHS
void CheckTranslation(std::string_view hostPath) {
  vantor::platform::PosixPath first;
  vantor::platform::PathStatus status = vantor::platform::TranslateHostPath(hostPath, &first);
  if (status != vantor::platform::PathStatus::kOk) return;
  Check(first.length < vantor::platform::PosixPath::kCapacity);
  Check(first.bytes[first.length] == '\0');
  Check(first.View().find('\\') == std::string_view::npos);
  // A result that begins like a drive is a relative name such as ".\C:X".
  std::string_view posix = first.View();
  if (posix.size() >= 2 && posix[1] == ':') return;
  vantor::platform::PosixPath second;
  Check(vantor::platform::TranslateHostPath(posix, &second) == vantor::platform::PathStatus::kOk);
  Check(second.View() == posix);
}
#else
void CheckTranslation(std::string_view) {}
#endif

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
