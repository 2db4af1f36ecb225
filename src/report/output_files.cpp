#include "report/output_files.h"

#include <span>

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

// The option word as the operator gave it.
OptionWord WordOf(std::string_view option, std::string_view path) {
  OptionWord word(option);
  word.Append('=');
  word.Append(path);
  return word;
}

[[noreturn]] void Refuse(std::string_view word, std::string_view what, std::string_view other) {
  FailureLineText why(what);
  AppendPrintable(why, other);
  ShowWrongOutputParameters(word, why);
}

// Every file the bulletin stages write, whatever becomes of it: each kind's
// two forms (NONE's included, and the temporary ones of append mode) and
// the combined bulletin.
void CheckAgainstBulletins(std::span<const FoundFile> named, std::span<const OptionWord> words) {
  FoundFile bulletin;
  auto check = [&](const HostPath& path) {
    Find(bulletin, path, PathForm::kHost);
    for (std::size_t i = 0; i < named.size(); ++i) {
      if (OneFile(named[i], bulletin)) {
        Refuse(words[i], "names the bulletin file ",
               bulletin.shown.Empty() ? bulletin.path : bulletin.shown.View());
      }
    }
  };
  for (const BulletinKindRow& kind : kBulletinKinds) {
    if (!KindWritten(kind.kind)) continue;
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
  // The files named on the command line in the order the run writes them:
  // the history's, then each output's.
  constexpr std::size_t kNamed = 1 + kOutputFileCount;
  FoundFile named[kNamed];
  OptionWord words[kNamed];
  std::size_t count = 0;
  auto add = [&](std::string_view option, std::string_view path) {
    if (path.empty()) return;
    words[count] = WordOf(option, path);
    Find(named[count], path, PathForm::kPosix);
    for (std::size_t earlier = 0; earlier < count; ++earlier) {
      if (OneFile(named[count], named[earlier])) {
        Refuse(words[count], "names the file of ", words[earlier]);
      }
    }
    ++count;
  };
  add("--history", HistoryPath());
  for (const OutputFileRow& output : kOutputFiles) add(output.option, OutputFileOf(output.kind));
  if (count != 0) CheckAgainstBulletins({named, count}, {words, count});
}

void WriteOutputFile(const OutputFileRow& output, std::string_view text) {
  FileHandle file = CreateOrFail(OutputFileOf(output.kind), output.create, false, PathForm::kPosix);
  WriteOrFail(file, text, output.write);
  CommitOrFail(file, output.commit);
}

}  // namespace vantor
