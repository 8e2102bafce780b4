/*
 * Turns a loaded bank file into something other programs read: a MIDI song set-up, a MIDNAM
 * document or a patch sheet. The three commands take the same path: split the words, check them,
 * load the bank into a local Library, build the output in memory and hand it to Write. Nothing is
 * written before that last step, so a command that stops earlier leaves the output path untouched.
 * Bad arguments return kUsageError, while a file that cannot be loaded or written returns 1.
 */
#include "cli/ExportCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/LibraryCommands.h"
#include "export/ExportFile.h"
#include "export/Midnam.h"
#include "export/PatchSheet.h"
#include "export/SheetFormat.h"
#include "export/SongSetUp.h"
#include "library/Library.h"
#include "transfer/core/GetBank.h"

namespace {

void Error(const std::string& text) { std::fprintf(stderr, "tonaric-cli: %s\n", text.c_str()); }

// The words of a command line that are not options, and the options: --force, and
// the value options named in `valued` ("--tempo BPM"). False on an unknown option or
// a value option without its value.
struct Words {
  std::vector<std::string> plain;
  bool force = false;
  std::vector<std::pair<std::string, std::string>> values;
  // The first match wins, so "--tempo 90 --tempo 120" gives 90. The pointer goes into values and
  // holds only while that vector is unchanged; null means the option was not given.
  const std::string* Value(const std::string& name) const {
    for (const auto& [n, v] : values)
      if (n == name) return &v;
    return nullptr;
  }
};
bool SplitWords(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                Words* out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--force") {
      out->force = true;
    } else if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
      if (i + 1 >= args.size()) return false;
      // Takes the next word whatever it looks like, and the ++i keeps the loop from reading it
      // again: "--tempo --force" gives the value "--force" and leaves force false.
      out->values.emplace_back(a, args[++i]);
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return false;
    } else {
      // A lone "-" is not an option and lands here too.
      out->plain.push_back(a);
    }
  }
  return true;
}

int Write(const std::string& path, const std::string& bytes, bool force) {
  std::string why;
  switch (qs::WriteExport(path, bytes.data(), bytes.size(), force, &why)) {
    case qs::ExportWrite::kWritten: return 0;
    case qs::ExportWrite::kExists:
      Error(path + " exists; give --force to replace it");
      return 1;
    // Leaves the switch for the message below, which adds the reason from why.
    case qs::ExportWrite::kFailed: break;
  }
  Error("cannot write " + path + ": " + why);
  return 1;
}
int Write(const std::string& path, const std::vector<std::uint8_t>& bytes, bool force) {
  return Write(path, std::string(bytes.begin(), bytes.end()), force);
}

// A bank list file from the data folder; empty (and said) when it is missing.
qs::BankList ReadList(const char* name) {
  // Qt can tell the application's folder only while a QCoreApplication exists. An empty list is
  // not a failure: the callers go on with it.
  const qs::BankList list =
      qs::ReadShippedBankList(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), name);
  if (list.empty()) Error(std::string("the list file ") + name + " was not found; its names are left out");
  return list;
}

bool ParseNumber(const std::string& text, double* out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  // The whole text must be the number: "120.5" passes, "120x" and an empty text do not.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int SetUpCommand(const std::vector<std::string>& args) {
  Words w;
  if (!SplitWords(args, {"--tempo"}, &w) || w.plain.size() != 3) return kUsageError;
  qs::SetUpTiming timing;
  if (const std::string* tempo = w.Value("--tempo")) {
    if (!ParseNumber(*tempo, &timing.file.bpm) || timing.file.bpm < qs::kMinBpm ||
        timing.file.bpm > qs::kMaxBpm) {
      Error("the tempo is a number of beats a minute from 4 to 1000, not '" + *tempo + "'");
      return kUsageError;
    }
  }
  qs::SlotSelection chosen{};
  std::string why;
  if (!qs::ParseSlotRange(w.plain[1], qs::kUserMixes - 1, &chosen, &why)) {
    Error("mixes '" + w.plain[1] + "': " + why);
    return kUsageError;
  }
  std::vector<int> mixes;
  // Walking the slots in order gives the mixes ascending and without duplicates, however the range
  // was written.
  for (int m = 0; m < qs::kUserMixes; ++m)
    if (chosen[std::size_t(m)]) mixes.push_back(m);

  Library library;
  if (!LoadBankFileInto(library, w.plain[0])) return 1;
  qs::SongSetUp setUp;
  if (!qs::PlanSongSetUp(library.Contents(), mixes, &setUp, &why)) {
    Error(w.plain[0] + ": " + why);
    return 1;
  }
  // A warning only: the set-up is still written and the exit status does not change.
  for (int slot : setUp.missingPrograms)
    Error("a mix plays user program " + std::to_string(slot) + ", which " + w.plain[0] +
          " does not hold; the QS keeps what it has there");
  return Write(w.plain[2], qs::WriteSongSetUpFile(setUp, timing), w.force);
}

int MidnamCommand(const std::vector<std::string>& args) {
  Words w;
  if (!SplitWords(args, {}, &w) || w.plain.size() != 2) return kUsageError;
  Library library;
  if (!LoadBankFileInto(library, w.plain[0])) return 1;
  const qs::BankList list = ReadList(qs::kProgramListFile);
  return Write(w.plain[1], qs::WriteMidnam(qs::QsBanks(library.Contents(), list)), w.force);
}

int SheetCommand(const std::vector<std::string>& args) {
  Words w;
  if (!SplitWords(args, {"--paper"}, &w) || w.plain.size() != 2) return kUsageError;
  qs::SheetPage page;
  if (const std::string* paper = w.Value("--paper")) {
    if (!qs::ParsePaper(*paper, &page.paper)) {
      Error("the paper is a4 or letter, not '" + *paper + "'");
      return kUsageError;
    }
  }
  // The output name alone picks the format, and it is checked before the bank is loaded.
  const auto format = qs::SheetFormatOfPath(w.plain[1]);
  if (!format) {
    Error(w.plain[1] + ": the sheet's name ends in .pdf, .html or .csv");
    return kUsageError;
  }
  Library library;
  if (!LoadBankFileInto(library, w.plain[0])) return 1;
  // Braced initialisers run left to right, so messages about missing lists come out in this order.
  const qs::SheetLists lists{ReadList(qs::kProgramListFile), ReadList(qs::kKeyboardSampleListFile),
                             ReadList(qs::kDrumSampleListFile)};
  page.fileName = qs::BaseName(w.plain[0]);
  page.date = qs::TodayText();
  const qs::PatchSheet sheet = qs::MakePatchSheet(library.Contents(), lists);
  return Write(w.plain[1], qs::WriteSheet(sheet, page, *format), w.force);
}
