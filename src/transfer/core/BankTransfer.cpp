#include "transfer/core/BankTransfer.h"

#include <ostream>

#include "data/Constante.h"
#include "library/core/BankFile.h"
#include "transfer/core/TransferEngine.h"

namespace qs {

MemoryLibrary LibraryFromBankFile(const std::vector<std::uint8_t>& file) {
  MemoryLibrary lib;
  for (BankMessage& m : ReadBankFile(file.data(), file.size())) {
    switch (m.opcode) {
      case kOpProgramDump:
      case kOpEffectDump: {
        // The number is a position among the program items made so far.
        if (m.number >= lib.programs.size()) {
          lib.programs.push_back({});
          m.number = std::uint8_t(lib.programs.size() - 1);
        }
        ProgramRecords& item = lib.programs[m.number];
        (m.opcode == kOpProgramDump ? item.program : item.effect) = std::move(m.record);
        break;
      }
      case kOpMixDump:
        lib.mixes.push_back(std::move(m.record));
        break;
      case kOpGlobalDump:
        lib.globals.push_back(std::move(m.record));
        break;
      default:
        break;
    }
  }
  return lib;
}

std::vector<std::uint8_t> BankFileFromLibrary(const MemoryLibrary& library) {
  BankContents contents;
  for (const ProgramRecords& p : library.programs)
    contents.programs.push_back({p.program ? p.program->data() : nullptr,
                                 p.effect ? p.effect->data() : nullptr});
  for (const Record& m : library.mixes) contents.mixes.push_back(m.data());
  for (const Record& g : library.globals) contents.globals.push_back(g.data());
  return WriteBankFile(contents, BankLayout::Standard);
}

namespace {

void ReportProgress(MemoryLibrary& lib, std::ostream& progress) {
  lib.onProgress = [&progress](int value, int maximum) {
    progress << "\rProgress " << value << '/' << maximum << std::flush;
  };
}

int Finish(MemoryLibrary& lib, int result, std::ostream& progress) {
  lib.onProgress = {};
  progress << (lib.value > 0 ? "\n" : "") << ResultText(result) << std::endl;
  return result;
}

}  // namespace

int GetBankFromQS(SynthLink& link, const GetOptions& options, MemoryLibrary& into,
                  std::ostream& progress, const std::atomic<bool>* cancel) {
  const std::atomic<bool> never{false};
  TransferEngine engine(link, into, cancel ? *cancel : never);
  into.ranges = {options.programs.value_or(""), options.mixes.value_or(""), options.global};
  ReportProgress(into, progress);
  int result = engine.GettingThread(options.Ranged() ? kChoiceSelected : kChoiceAll);
  return Finish(into, result, progress);
}

int SendBankToQS(SynthLink& link, MemoryLibrary& library, std::ostream& progress,
                 const std::atomic<bool>* cancel) {
  const std::atomic<bool> never{false};
  TransferEngine engine(link, library, cancel ? *cancel : never);
  ReportProgress(library, progress);
  int result = engine.SendingThread(kChoiceAll);
  return Finish(library, result, progress);
}

}  // namespace qs
