#pragma once
// The library as the worker sees it: every call is run on the GUI thread, where the
// library, the status bar and the range fields live, while the worker waits.
#include "transfer/GuiBridge.h"
#include "transfer/core/TransferLibrary.h"

class TransfertQSWindow;

namespace qs {

class WorkerLibrary : public TransferLibrary {
 public:
  WorkerLibrary(GuiBridge& bridge, TransferLibrary& library, TransfertQSWindow& window)
      : bridge_(bridge), library_(library), window_(window) {}

  int ProgramCount() override;
  int MixCount() override;
  int GlobalCount() override;
  std::vector<int> SelectedPrograms() override;
  std::vector<int> SelectedMixes() override;
  std::vector<int> SelectedGlobals() override;
  ProgramRecords ReadProgramItem(int index) override;
  std::optional<Record> ReadMix(int index) override;
  std::optional<Record> ReadGlobal(int index) override;
  ItemToken AppendProgram(const Record& program) override;
  void AddEffect(ItemToken item, const Record& effect) override;
  void AppendMix(const Record& mix) override;
  void AppendGlobal(const Record& global) override;
  RangeChoice ReadRanges() override;
  void StartProgress(int maximum) override;
  void Advance() override;
  void Finish(int result) override;
  void Alert(const std::string& text) override;
  void Say(const std::string& text) override;
  void Failed(const std::string& why) override;
  void Delivered(int steps) override;

 private:
  template <class T, class F>
  T Ask(F f, T fallback = T()) {
    bridge_.Run([&] { fallback = f(); });
    return fallback;
  }

  GuiBridge& bridge_;
  TransferLibrary& library_;
  TransfertQSWindow& window_;
  // Of the transfer under way; GUI thread only.
  std::string failure_;
  bool said_ = false;  // the status bar shows a word of Say
  int delivered_ = -1;
};

}  // namespace qs
