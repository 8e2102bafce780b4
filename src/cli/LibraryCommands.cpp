#include "cli/LibraryCommands.h"

#include <charconv>
#include <cstdio>

#include "cli/CliCommand.h"
#include "data/Constante.h"
#include "data/layout/RecordText.h"
#include "library/BankFileIO.h"
#include "library/Library.h"

namespace {

QString Path(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

void PrintLine(const QString& s) { std::printf("%s\n", s.toLocal8Bit().constData()); }

// Loads a bank file into library; the alert (on stderr) names a file that cannot be read.
bool Load(Library& library, const std::string& path) {
  return LoadSyxFile(library, Path(path)) == 0;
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
  if (args.size() != 2) return kUsageError;
  Library library;
  if (!Load(library, args[0])) return 1;
  return WriteWholeFile(Path(args[1]), library.SaveSyx()) == 0 ? 0 : 1;
}

int NamesCommand(const std::vector<std::string>& args) {
  if (args.size() != 3 || (args[0] != "programs" && args[0] != "mixes")) return kUsageError;
  Library library;
  if (!Load(library, args[1])) return 1;
  const std::string text = args[0] == "programs" ? library.SaveProgName() : library.SaveMixName();
  return WriteWholeFile(Path(args[2]), text) == 0 ? 0 : 1;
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
