#pragma once
// Whole-bank transfers without a window, for tonaric-cli and scripts: get slots into
// a bank file, send a bank file. Standard library only.
#include <atomic>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "data/SynthLink.h"
#include "library/core/BankFile.h"
#include "transfer/core/MemoryLibrary.h"

namespace qs {

struct GetOptions {
  // With none of the three given, every user bank is got; otherwise only what they
  // name (a missing range gets nothing of its kind).
  std::optional<std::string> programs;
  std::optional<std::string> mixes;
  bool global = false;
  bool Ranged() const { return programs || mixes || global; }
};

// The library a bank file holds, its program and effect dumps joined into items as
// the library's file reader does (ArrangeBank).
// What had to be skipped goes to skipped, when given.
MemoryLibrary LibraryFromBankFile(const std::vector<std::uint8_t>& file,
                                  BankSkips* skipped = nullptr);
// What was received as a standard bank file.
std::vector<std::uint8_t> BankFileFromLibrary(const MemoryLibrary& library);

// Runs one transfer on the calling thread, writing "Progress n/max" lines (carriage
// return separated) and the result line to progress. Returns the result code; a
// cancel flag that becomes true (a signal handler may set it) ends it after the step
// under way, as kResultCanceled.
int GetBankFromQS(SynthLink& link, const GetOptions& options, MemoryLibrary& into,
                  std::ostream& progress, const std::atomic<bool>* cancel = nullptr);
int SendBankToQS(SynthLink& link, MemoryLibrary& library, std::ostream& progress,
                 const std::atomic<bool>* cancel = nullptr);

}  // namespace qs
