/*
 * Moves the finished pending files of a normal run into place. The step takes each open handle out
 * of PendingBulletins, commits or abandons it, and collects the names committed so far, from which
 * the words of a failure line are made.
 */
#include "bulletin/bulletin_set.h"

#include "base/failure_sites.h"
#include "base/printable_text.h"
#include "bulletin/bulletin_path.h"
#include "bulletin/bulletin_writers.h"
#include "bulletin/combined_bulletin.h"
#include "runtime/console.h"
#include "runtime/host_files.h"
#include "runtime/interrupted_line.h"
#include "settings/run_settings.h"

namespace vantor {

PendingBulletinsRecord PendingBulletins;

FailureLineText WordsOfPlacedSoFar(std::span<const ByteString> placed) {
  // Two kinds of one name put the same file in place twice.
  ByteString names[2 * kBulletinKindCount];
  std::size_t count = 0;
  for (const ByteString& name : placed) {
    bool seen = false;
    for (std::size_t i = 0; i < count; ++i) seen = seen || names[i] == name.View();
    if (!seen && count < std::size(names)) names[count++] = name;
  }
  if (count == 0) return FailureLineText(kNoneOfThisRun);
  FailureLineText words("; ");
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) words.Append(i + 1 == count ? " and " : ", ");
    AppendPrintable(words, names[i]);
  }
  words.Append(count == 1 ? kOneOfThisRun : kSomeOfThisRun);
  return words;
}

void PutBulletinsInPlace() {
  ByteString placed[2 * kBulletinKindCount];
  std::size_t count = 0;
  for (const BulletinKindRow& kind : kBulletinKinds) {
    bool none = IsNoneName(RunSettings.bulletinNames[kind.kind]);
    for (BulletinForm form : {BulletinForm::Plain, BulletinForm::Colour}) {
      platform::FileHandle& pending = PendingBulletins.files[kind.kind][form];
      platform::FileHandle file = pending;
      // The record gives up the handle before the file is dealt with, so the same file cannot be
      // committed or abandoned a second time.
      pending = platform::FileHandle{};
      if (!file.IsOpen()) continue;
      if (none) {
        platform::AbandonCreated(file);
        continue;
      }
      // The words are made before the commit, so the file that fails is not among them: a failure
      // at the fourth file names three.
      PutInPlaceOrFail(file, BulletinSites(kind.kind, form).commit,
                       WordsOfPlacedSoFar({placed, count}));
      placed[count++] = BulletinEntryName(kind.kind, form);
    }
  }
  if (!RunSettings.appendMode) RunOutput.bulletinsInPlace = true;
  // The flag is set first, so that a break acted on here is reported with the bulletins as
  // written.
  ActOnPendingBreak();
}

}  // namespace vantor
