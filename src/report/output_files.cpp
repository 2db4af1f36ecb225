#include "report/output_files.h"

#include "base/printable_text.h"
#include "bulletin/bulletin_path.h"
#include "bulletin/combined_bulletin.h"
#include "runtime/host_files.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

using platform::PathForm;

// A file of the run as the check finds it.
struct FoundFile {
  std::string_view path;
  PathForm form = PathForm::kPosix;
  bool found = false;  // its directory was reached
  platform::EntryIdentity identity;
  HostPath shown;  // the entry reached, an absolute path
};

void Find(FoundFile& file, std::string_view path, PathForm form) {
  file.path = path;
  file.form = form;
  OperationResult found = platform::IdentifyEntry(path, form, &file.identity);
  file.found = !found.Failed();
  file.shown = found.path;
}

// Two paths of one text name one file even where neither can be reached.
bool OneFile(const FoundFile& a, const FoundFile& b) {
  if (a.form == b.form && a.path == b.path) return true;
  return a.found && b.found && SameFile(a.identity, b.identity);
}

using OptionWord = FixedBytes<HostPath::kCapacity + 16>;

OptionWord WordOf(const OutputFileRow& output) {
  OptionWord word(output.option);
  word.Append('=');
  word.Append(OutputFileOf(output.kind));
  return word;
}

[[noreturn]] void Refuse(const OutputFileRow& output, std::string_view what,
                         std::string_view other) {
  FailureLineText why(what);
  AppendPrintable(why, other);
  ShowWrongOutputParameters(WordOf(output), why);
}

// Every file the bulletin stages write, whatever becomes of it: each kind's
// two forms (NONE's included, and the temporary ones of append mode) and
// the combined bulletin.
void CheckAgainstBulletins(const FoundFile (&outputs)[kOutputFileCount]) {
  FoundFile bulletin;
  auto check = [&](const HostPath& path) {
    Find(bulletin, path, PathForm::kHost);
    for (const OutputFileRow& output : kOutputFiles) {
      const FoundFile& file = outputs[static_cast<std::size_t>(output.kind)];
      if (!file.path.empty() && OneFile(file, bulletin)) {
        Refuse(output, "names the bulletin file ",
               bulletin.shown.Empty() ? bulletin.path : bulletin.shown.View());
      }
    }
  };
  for (const BulletinKindRow& kind : kBulletinKinds) {
    for (BulletinForm form : {BulletinForm::Plain, BulletinForm::Colour}) {
      check(BulletinPath(kind.kind, form));
    }
  }
  if (RunSettings.appendMode) {
    for (BulletinForm form : {BulletinForm::Plain, BulletinForm::Colour}) {
      check(CombinedBulletinPath(form));
    }
  }
}

}  // namespace

std::string_view OutputFileOf(OutputKind kind) {
  switch (kind) {
    case OutputKind::kWebPage:
      return RunSettings.webPageFile;
    case OutputKind::kMetrics:
      return RunSettings.metricsFile;
  }
  return {};
}

bool SameFile(const platform::EntryIdentity& a, const platform::EntryIdentity& b) {
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  return a.directoryDevice == b.directoryDevice && a.directoryInode == b.directoryInode &&
         EqualIgnoringAsciiCase(a.name, b.name);
}

void CheckOutputFiles() {
  FoundFile outputs[kOutputFileCount];
  bool any = false;
  for (const OutputFileRow& output : kOutputFiles) {
    std::string_view path = OutputFileOf(output.kind);
    if (path.empty()) continue;
    FoundFile& file = outputs[static_cast<std::size_t>(output.kind)];
    Find(file, path, PathForm::kPosix);
    for (const OutputFileRow& earlier : kOutputFiles) {
      if (earlier.kind == output.kind) break;
      const FoundFile& other = outputs[static_cast<std::size_t>(earlier.kind)];
      if (!other.path.empty() && OneFile(file, other)) {
        Refuse(output, "names the file of ", WordOf(earlier));
      }
    }
    any = true;
  }
  if (any) CheckAgainstBulletins(outputs);
}

void WriteOutputFile(const OutputFileRow& output, std::string_view text) {
  FileHandle file = CreateOrFail(OutputFileOf(output.kind), output.create, false, PathForm::kPosix);
  WriteOrFail(file, text, output.write);
  CommitOrFail(file, output.commit);
}

}  // namespace vantor
