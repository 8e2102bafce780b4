#pragma once
// What a transfer needs of the library and of the window that shows its progress.
// The worker calls these from its own thread; an implementation answers them on the
// thread that owns the library (the GUI side makes each call a blocking queued call
// onto the GUI thread) and must never hold a lock of its own while the worker waits
// for the synth.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transfer/core/GetBank.h"

namespace qs {

using Record = std::vector<std::uint8_t>;

struct ProgramRecords {
  std::optional<Record> program;  // 350 bytes
  std::optional<Record> effect;   // 65 bytes
};

// The choices of the getting window's "Select" mode.
struct RangeChoice {
  std::string programRange = "0-127";
  std::string mixRange = "0-99";
  bool global = false;
};

class TransferLibrary {
 public:
  virtual ~TransferLibrary() = default;

  virtual int ProgramCount() = 0;
  virtual int MixCount() = 0;
  virtual int GlobalCount() = 0;
  // Positions of the selected items, in list order.
  virtual std::vector<int> SelectedPrograms() = 0;
  virtual std::vector<int> SelectedMixes() = 0;
  virtual std::vector<int> SelectedGlobals() = 0;
  // Copies of an item's records; empty when there is no item at that position.
  virtual ProgramRecords ReadProgramItem(int index) = 0;
  virtual std::optional<Record> ReadMix(int index) = 0;
  virtual std::optional<Record> ReadGlobal(int index) = 0;

  // Received records become new items at the end of the lists. AppendProgram returns
  // a token that AddEffect gives back to attach the effect to that same item.
  using ItemToken = std::uint64_t;
  virtual ItemToken AppendProgram(const Record& program) = 0;
  virtual void AddEffect(ItemToken item, const Record& effect) = 0;
  virtual void AppendMix(const Record& mix) = 0;
  virtual void AppendGlobal(const Record& global) = 0;

  // The range texts and the "Global" box, read when a ranged get starts.
  virtual RangeChoice ReadRanges() = 0;

  // The status bar: a transfer starts it with its number of steps, advances it once
  // per step and finishes it with its result (kResultOK, kResultError, kResultCanceled).
  virtual void StartProgress(int maximum) = 0;
  virtual void Advance() = 0;
  virtual void Finish(int result) = 0;

  // A modal alert raised by the transfer itself (the range syntax help); returns once
  // it has been closed.
  virtual void Alert(const std::string& text) = 0;

  // A word for the status bar while the transfer runs ("slot 3: asking again").
  virtual void Say(const std::string& /*text*/) {}
  // Something the result must tell although the transfer went on ("mix 0: the QS
  // answered with number 3"); called as it happens.
  virtual void Remark(const std::string& /*text*/) {}
  // Why the transfer failed, naming the slot and the cause ("slot 3: no answer, asked
  // 3 times"); called once, just before Finish(kResultError). Where the user sees
  // no status bar, it is the alert's text under the transmission-error headline.
  virtual void Failed(const std::string& /*why*/) {}
  // A failed send whose port queues what it takes: how many of the steps done had
  // left the port (fewer than the bar shows when the port went away with dumps in its
  // queue). Called just before Failed.
  virtual void Delivered(int /*steps*/) {}
};

}  // namespace qs
