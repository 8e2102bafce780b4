/*
 * Runs whole-bank transfers on the calling thread and converts a MemoryLibrary from and to bank
 * file bytes. Getting and sending take the same path: an engine is made on the cancel flag,
 * progress is hooked to the stream, the engine runs, and Finish unhooks the stream and writes the
 * result. A send then also tells which slots were written and what found no room.
 */
#include "transfer/core/BankTransfer.h"

#include <ostream>

#include "data/Constante.h"
#include "library/core/BankFile.h"
#include "transfer/core/TransferEngine.h"

namespace qs {

MemoryLibrary LibraryFromBankFile(const std::vector<std::uint8_t>& file, BankSkips* skipped) {
  MemoryLibrary lib;
  BankRead read = ReadBankFileCounted(file.data(), file.size());
  if (skipped) *skipped = read.skipped;
  BankLists lists = ArrangeBank(std::move(read.messages));
  for (BankItem& item : lists.programs)
    lib.programs.push_back({std::move(item.program), std::move(item.effect)});
  lib.mixes = std::move(lists.mixes);
  lib.globals = std::move(lists.globals);
  return lib;
}

// contents holds pointers into the library's records, not copies, so the library must stay
// unchanged until WriteBankFile returns. An item's missing program or effect goes in as a null
// pointer.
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

// The hook keeps a reference to the stream, so it must be taken off before the stream goes away;
// Finish does that.
void ReportProgress(MemoryLibrary& lib, std::ostream& progress) {
  lib.onProgress = [&progress](int value, int maximum) {
    progress << "\rProgress " << value << '/' << maximum << std::flush;
  };
}

int Finish(MemoryLibrary& lib, int result, std::ostream& progress) {
  lib.onProgress = {};
  // Progress lines end without a line feed, so one is written first if any step was counted.
  progress << (lib.value > 0 ? "\n" : "") << ResultText(result) << std::endl;
  for (const std::string& remark : lib.remarks) progress << remark << std::endl;
  return result;
}

}  // namespace

int GetBankFromQS(SynthLink& link, const GetOptions& options, MemoryLibrary& into,
                  std::ostream& progress, const std::atomic<bool>* cancel) {
  // Declared before the engine, so that it outlives it when the caller gives no flag.
  const std::atomic<bool> never{false};
  TransferEngine engine(link, into, cancel ? *cancel : never);
  // A range not given becomes an empty text. The ranges are set in either case, but the choice
  // below is kChoiceSelected only when one of the options was given.
  into.ranges = {options.programs.value_or(""), options.mixes.value_or(""), options.global};
  ReportProgress(into, progress);
  int result = engine.GettingThread(options.Ranged() ? kChoiceSelected : kChoiceAll);
  return Finish(into, result, progress);
}

int SendBankToQS(SynthLink& link, MemoryLibrary& library, std::ostream& progress,
                 const std::atomic<bool>* cancel) {
  const std::atomic<bool> never{false};
  TransferEngine engine(link, library, cancel ? *cancel : never);
  // Made before the send, with the same choice; afterwards StepsSent tells how far into this plan
  // the transfer came.
  const SendPlan plan = PlanSending(library, kChoiceAll);
  ReportProgress(library, progress);
  int result = engine.SendingThread(kChoiceAll);
  Finish(library, result, progress);
  progress << "Sent " << SentSlotsText(plan, library.StepsSent()) << std::endl;
  if (plan.programsLeft > 0 || plan.mixesLeft > 0 || plan.globalsLeft > 0)
    progress << "Not sent, as the instrument has no room for them: " << plan.programsLeft
             << " program item(s), " << plan.mixesLeft << " mix(es), " << plan.globalsLeft
             << " global set(s)" << std::endl;
  return result;
}

}  // namespace qs
