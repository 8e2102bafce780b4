#pragma once
// Bank transfers between the library and the QS's user memory: sending items into
// consecutive slots, getting slots one request at a time. Runs on a worker thread; it
// reaches the library and the status bar only through TransferLibrary and the synth
// only through SynthLink. Standard library only.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "data/Constante.h"
#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"
#include "transfer/core/TransferLibrary.h"

namespace qs {

inline constexpr FourCC kTransferToQS = "trto"_4cc;
inline constexpr FourCC kTransferFromQS = "trfr"_4cc;
inline constexpr FourCC kChoiceAll = "tral"_4cc;
inline constexpr FourCC kChoiceSelected = "trse"_4cc;

inline constexpr int kResultOK = 0;
inline constexpr int kResultError = -1;
inline constexpr int kResultCanceled = static_cast<int>("_CNC"_4cc);

// "Result : OK", "Result : Error" or "Result : Canceled".
const char* ResultText(int result);

// The transmission-error alert: its headline, the cause under it, the advice.
std::string TransmissionErrorText(const std::string& why);

// Steps of a full get: every program slot (with its effect), every mix slot, the
// global set.
inline constexpr int kFullGetSteps = kUserPrograms + kUserMixes + 1;

// What a send writes: list positions of the items, in the order they go to slots
// 0, 1, ..., and what is left out because the instrument's memory has no room for it.
struct SendPlan {
  std::vector<int> programs;
  std::vector<int> mixes;
  std::optional<int> global;
  int programsLeft = 0;
  int mixesLeft = 0;
  int globalsLeft = 0;
  int Steps() const { return int(programs.size() + mixes.size()) + (global ? 1 : 0); }
};

// The items a send of that choice ('tral' or 'trse') takes from the library.
SendPlan PlanSending(TransferLibrary& library, FourCC choice);
// The question asked before a send: which of the instrument's slots it replaces and
// what does not fit.
std::string SendQuestionText(const SendPlan& plan, FourCC choice);
// The mixes of the plan that play user programs not in it (the programs sent go to
// slots from 0, and the mixes go out playing them there), each with the channels and
// the slots they will play from the instrument's memory; empty when there is none.
std::string UnsentProgramsText(TransferLibrary& library, const SendPlan& plan);
// What the first steps of the plan wrote, as slots: "P 0-127  M 0-99  G", and the same
// in words for a tool tip or a terminal: "programs and effects 0-127, mixes 0-99, the
// global data". "nothing" when no step was done.
std::string SentSlotsShort(const SendPlan& plan, int steps);
std::string SentSlotsText(const SendPlan& plan, int steps);

class TransferEngine {
 public:
  TransferEngine(SynthLink& link, TransferLibrary& library, const std::atomic<bool>& cancel)
      : link_(link), library_(library), cancel_(cancel) {}

  // Each runs one whole transfer, reports it through the library's progress calls
  // and returns its result: kResultOK, kResultError or kResultCanceled.
  int SendingThread(FourCC choice);
  int GettingThread(FourCC choice);

  // One dump each; nothing is sent for a missing record. -1 when the port did not
  // take the dump.
  int SendProgram(const Record* program, int slot);
  int SendEffect(const Record* effect, int slot);
  int SendMix(const Record* mix, int slot);
  int SendGlobal(const Record* global);

  // One request and its reply (asked again when it fails), appended to the library:
  // kResultOK, kResultError (Failure() says why) or kResultCanceled.
  int GetProgram(int slot, TransferLibrary::ItemToken* item);
  int GetEffect(int slot, TransferLibrary::ItemToken item);
  int GetMix(int slot);
  int GetGlobal();

  // Why the last failed step failed: "slot 3: no answer, asked 3 times".
  const std::string& Failure() const { return failure_; }

 private:
  int Send(const std::vector<std::uint8_t>& message, const std::string& what);
  int Request(const std::vector<std::uint8_t>& request, RecordKind kind, int slot, Record* out);
  int SendItems(const std::vector<int>& programs, const std::vector<int>& mixes,
                std::optional<int> global);
  int Get(const SlotSelection& programs, const SlotSelection& mixes, bool global);
  bool Canceled() const { return cancel_.load(std::memory_order_relaxed); }
  // One step of a send has been handed to the link.
  void StepSent();

  SynthLink& link_;
  TransferLibrary& library_;
  const std::atomic<bool>& cancel_;
  std::string failure_;
  // Of the send under way: messages the link took, and how many it had taken at the
  // end of each step.
  long long messagesSent_ = 0;
  std::vector<long long> stepEnds_;
};

}  // namespace qs
