#include "cli/LibraryCommands.h"

#include <charconv>
#include <cstdio>

#include "cli/CliCommand.h"
#include "data/Constante.h"
#include "data/layout/RecordText.h"
#include "library/Library.h"
#include "library/core/FileAccess.h"

namespace {

// Paths stay the bytes of the command line, so that a name that is not UTF-8 (an old
// archive's Latin-1) opens and shows as it is.
void PrintLine(const QString& s) { std::printf("%s\n", s.toLocal8Bit().constData()); }

void Error(const std::string& text) { std::fprintf(stderr, "tonaric-cli: %s\n", text.c_str()); }

// Loads a bank file into library; false (with a line on stderr) when it cannot be
// read, is a folder, is too large to be a bank file or holds nothing readable.
bool Load(Library& library, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  switch (qs::ReadWholeFile(path, qs::kMaxBankFileBytes, &bytes, &why)) {
    case qs::ReadResult::kOk: {
      // What had to be skipped is one line; nothing read at all fails the command.
      const Library::LoadResult r = library.LoadSyx(std::move(bytes));
      const std::string report = qs::SkippedReport(path, r.records, r.skipped);
      if (!report.empty()) Error(report);
      return r.records > 0 || !r.skipped.Any();
    }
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

// Nothing to write writes nothing: a good file is never replaced by an empty one.
int Save(const std::string& path, const void* data, std::size_t size, const std::string& from) {
  if (size == 0) {
    Error(from + " holds nothing to write; " + path + " was not written");
    return 1;
  }
  std::string why;
  if (qs::WriteFileReplacing(path, data, size, &why)) return 0;
  Error(why == qs::kReadOnlyReason ? path + " is read-only" : "cannot write " + path + ": " + why);
  return 1;
}

}  // namespace

int ListCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return kUsageError;
  Library library;
  if (!Load(library, args[0])) return 1;
  for (int i = 0; i < library.Programs().Count(); ++i) PrintLine(library.Programs().at(i)->Text());
  for (int i = 0; i < library.Mixes().Count(); ++i) PrintLine(library.Mixes().at(i)->Text());
  for (int i = 0; i < library.Globals().Count(); ++i) PrintLine(library.Globals().at(i)->Text());
  std::printf("Program : %d\nMix : %d\nGlobal : %d\n", library.Programs().Count(),
              library.Mixes().Count(), library.Globals().Count());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int ResaveCommand(const std::vector<std::string>& args) {
  // The whole library, bank after bank; --first-bank: the first bank only, which is
  // what the instrument's memory takes.
  std::vector<std::string> files;
  bool firstBank = false;
  for (const std::string& a : args) {
    if (a == "--first-bank")
      firstBank = true;
    else if (a.size() > 1 && a[0] == '-')
      return kUsageError;
    else
      files.push_back(a);
  }
  if (files.size() != 2) return kUsageError;
  Library library;
  if (!Load(library, files[0])) return 1;
  const std::vector<std::uint8_t> bytes = firstBank ? library.SaveSyx() : library.SaveAll();
  return Save(files[1], bytes.data(), bytes.size(), files[0]);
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
  return std::fflush(stdout) == 0 ? 0 : 1;
}
