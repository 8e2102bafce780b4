#include "cli/LibraryCommands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "cli/CliCommand.h"
#include "data/Constante.h"
#include "data/layout/RecordText.h"
#include "library/Library.h"
#include "library/core/BankFileView.h"
#include "library/core/FileAccess.h"
#include "library/core/MixSlots.h"

namespace {

// Paths stay the bytes of the command line, so that a name that is not UTF-8 (an old
// archive's Latin-1) opens and shows as it is.
void Error(const std::string& text) { std::fprintf(stderr, "tonaric-cli: %s\n", text.c_str()); }

// Reads a bank file whole; false (with a line on stderr) when it cannot be read, is a
// folder or is too large to be a bank file.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::string why;
  switch (qs::ReadWholeFile(path, qs::kMaxBankFileBytes, bytes, &why)) {
    case qs::ReadResult::kOk:
      return true;
    case qs::ReadResult::kFolder:
      Error(path + " is a folder, not a bank file");
      return false;
    case qs::ReadResult::kTooLarge:
      Error("The file is too large to be a bank file\n" + path);
      return false;
    case qs::ReadResult::kCannotRead:
      break;
  }
  Error("cannot read " + path + ": " + why);
  return false;
}

// What a read had to skip or convert is one line; a file that holds no record fails
// the command.
bool Told(const std::string& path, int records, const qs::BankSkips& skipped, int oldMixes,
          const std::string& more = {}) {
  const std::string report = qs::SkippedReport(path, records, skipped, oldMixes, more);
  if (!report.empty()) Error(report);
  return records > 0;
}

// Loads a bank file into library; false (with a line on stderr) when it cannot be
// read or holds no record.
bool Load(Library& library, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, &bytes)) return false;
  const Library::LoadResult r = library.LoadSyx(std::move(bytes));
  return Told(path, r.records, r.skipped, r.oldMixes, qs::LoadedMixesText(r.mixes, r.mixesTouched));
}

bool Written(const std::string& path, bool ok, const std::string& why) {
  if (!ok)
    Error(why == qs::kReadOnlyReason ? path + " is read-only" : "cannot write " + path + ": " + why);
  return ok;
}

// Nothing to write writes nothing: a good file is never replaced by an empty one.
int Save(const std::string& path, const void* data, std::size_t size, const std::string& from) {
  if (size == 0) {
    Error("nothing to save from " + from + "; " + path + " was not written");
    return 1;
  }
  std::string why;
  return Written(path, qs::WriteFileReplacing(path, data, size, &why), why) ? 0 : 1;
}

// Writes the planned dumps of view to path, straight from the file's bytes.
bool SavePlan(const qs::BankFileView& view, const std::vector<qs::PlannedDump>& plan,
              const std::string& path) {
  std::string why;
  const bool ok = qs::WriteFileReplacing(
      path, [&](const qs::ByteSink& sink) { return view.Write(plan, sink); }, &why);
  return Written(path, ok, why);
}

// A name's characters are Latin-1: plain ASCII goes out as it is, the rest in the
// terminal's encoding.
void PrintText(const std::string& latin1) {
  if (std::all_of(latin1.begin(), latin1.end(), [](char c) { return std::uint8_t(c) < 0x80; })) {
    std::fwrite(latin1.data(), 1, latin1.size(), stdout);
  } else {
    const QByteArray local = QString::fromLatin1(latin1.data(), qsizetype(latin1.size())).toLocal8Bit();
    std::fwrite(local.constData(), 1, std::size_t(local.size()), stdout);
  }
  std::fputc('\n', stdout);
}

}  // namespace

bool LoadBankFileInto(Library& library, const std::string& path) { return Load(library, path); }

int ListCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return kUsageError;
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(args[0], &bytes)) return 1;
  const qs::BankFileView view(bytes.data(), bytes.size());
  if (!Told(args[0], view.Records(), view.Skipped(), view.OldMixes())) return 1;
  const qs::BankShape& shape = view.Shape();
  for (std::size_t i = 0; i < shape.programs.size(); ++i) PrintText(view.ProgramText(i));
  for (std::size_t i = 0; i < shape.mixes.size(); ++i) PrintText(view.MixText(i));
  for (std::size_t i = 0; i < shape.globals.size(); ++i) PrintText(qs::BankFileView::GlobalText(i));
  std::printf("Program : %zu\nMix : %zu\nGlobal : %zu\n", shape.programs.size(), shape.mixes.size(),
              shape.globals.size());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int ResaveCommand(const std::vector<std::string>& args) {
  // The whole library, bank after bank; --first-bank: the first bank only, which is
  // what the instrument's memory takes; --split: one file per bank, OUT-1.syx, ...
  std::vector<std::string> files;
  bool firstBank = false, split = false;
  for (const std::string& a : args) {
    if (a == "--first-bank")
      firstBank = true;
    else if (a == "--split")
      split = true;
    else if (a.size() > 1 && a[0] == '-')
      return kUsageError;
    else
      files.push_back(a);
  }
  if (files.size() != 2 || (firstBank && split)) return kUsageError;
  const std::string &in = files[0], &out = files[1];
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(in, &bytes)) return 1;
  const qs::BankFileView view(bytes.data(), bytes.size());
  if (!Told(in, view.Records(), view.Skipped(), view.OldMixes())) return 1;
  const qs::BankShape& shape = view.Shape();
  if (split) {
    for (std::size_t b = 0; b < qs::BankCount(shape); ++b)
      if (!SavePlan(view, qs::PlanBank(shape, b), qs::BankFilePath(out, b))) return 1;
    return 0;
  }
  if (!firstBank) {
    const std::string changes = qs::LoadBackText(qs::LoadBackChanges(shape));
    if (!changes.empty()) {
      Error(out + " was not written: as one file, the library would not load back the same items (" +
            changes + "). --split writes one file per bank (" + qs::BankFilePath(out, 0) + ", " +
            qs::BankFilePath(out, 1) + ", ...), which loads back exactly.");
      return 1;
    }
  }
  return SavePlan(view, qs::PlanBankFile(shape, firstBank ? qs::BankLayout::Standard : qs::BankLayout::All),
                  out)
             ? 0
             : 1;
}

int NamesCommand(const std::vector<std::string>& args) {
  if (args.size() != 3 || (args[0] != "programs" && args[0] != "mixes")) return kUsageError;
  Library library;
  if (!Load(library, args[1])) return 1;
  const std::string text = args[0] == "programs" ? library.SaveProgName() : library.SaveMixName();
  return Save(args[2], text.data(), text.size(), args[1]);
}

int ShowCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) return kUsageError;
  const std::string& kind = args[1];
  int n = -1;
  const auto [end, ec] = std::from_chars(args[2].data(), args[2].data() + args[2].size(), n);
  if (ec != std::errc() || end != args[2].data() + args[2].size() || n < 0) return kUsageError;
  Library library;
  if (!Load(library, args[0])) return 1;

  const std::uint8_t* record = nullptr;
  qs::RecordKind recordKind;
  int count = 0;
  if (kind == "program" || kind == "effect") {
    count = library.Programs().Count();
    if (n < count) {
      const MyProgramItem* item = library.Programs().at(n);
      record = kind == "program" ? item->GetProgram() : item->GetEffect();
    }
    recordKind = kind == "program" ? qs::RecordKind::Program : qs::RecordKind::Effect;
  } else if (kind == "mix") {
    count = library.Mixes().Count();
    if (n < count) record = library.Mixes().at(n)->GetMix();
    recordKind = qs::RecordKind::Mix;
  } else if (kind == "global") {
    count = library.Globals().Count();
    if (n < count) record = library.Globals().at(n)->GetGlobal();
    recordKind = qs::RecordKind::Global;
  } else {
    return kUsageError;
  }
  if (n >= count) {
    std::fprintf(stderr, "tonaric-cli: %s holds %d %s item(s); there is no item %d\n",
                 args[0].c_str(), count, kind == "effect" ? "program" : kind.c_str(), n);
    return 1;
  }
  if (!record) {
    std::fprintf(stderr, "tonaric-cli: program item %d of %s has no %s\n", n, args[0].c_str(),
                 kind.c_str());
    return 1;
  }
  for (const std::string& line : qs::RecordText(recordKind, record))
    std::printf("%s\n", line.c_str());
  // What each user-bank channel plays, as this file's programs name it.
  if (kind == "mix")
    for (const qs::UserChannel& u : qs::UserChannels(record)) {
      std::printf("Channel %d plays: ", u.channel);
      PrintText(library.References().SlotName(n, u.slot).toLatin1().toStdString());
    }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int SaveMixesCommand(const std::vector<std::string>& args) {
  // save-mixes IN M[,M...] OUT: the mixes and the user programs they play, at their slots.
  if (args.size() != 3) return kUsageError;
  std::vector<int> mixes;
  for (std::size_t at = 0; at <= args[1].size();) {
    const std::size_t comma = std::min(args[1].find(',', at), args[1].size());
    int m = -1;
    const auto [end, ec] = std::from_chars(args[1].data() + at, args[1].data() + comma, m);
    if (ec != std::errc() || end != args[1].data() + comma || m < 0) return kUsageError;
    mixes.push_back(m);
    at = comma + 1;
  }
  Library library;
  if (!Load(library, args[0])) return 1;
  std::vector<std::uint8_t> file;
  std::string why;
  if (!qs::WriteMixesWithPrograms(library.Contents(), mixes, &file, &why)) {
    Error(args[2] + " was not written: " + why);
    return 1;
  }
  return Save(args[2], file.data(), file.size(), args[0]);
}
