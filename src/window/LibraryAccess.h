#pragma once
// The main window's library as a transfer sees it: counts, selections, copies of
// records, and received records appended as new items. GUI thread only; the transfer
// window runs the worker's calls here. Progress, ranges and alerts belong to the
// transfer window and do nothing here.
#include <map>

#include "transfer/core/TransferLibrary.h"

class BaseWindow;
class MyProgramItem;

class LibraryAccess : public qs::TransferLibrary {
 public:
  explicit LibraryAccess(BaseWindow& window) : window_(window) {}

  int ProgramCount() override;
  int MixCount() override;
  int GlobalCount() override;
  std::vector<int> SelectedPrograms() override;
  std::vector<int> SelectedMixes() override;
  std::vector<int> SelectedGlobals() override;
  qs::ProgramRecords ReadProgramItem(int index) override;
  std::optional<qs::Record> ReadMix(int index) override;
  std::optional<qs::Record> ReadGlobal(int index) override;
  ItemToken AppendProgram(const qs::Record& program) override;
  // Attaches the effect to the item AppendProgram made, if it is still in the list.
  void AddEffect(ItemToken item, const qs::Record& effect) override;
  void AppendMix(const qs::Record& mix) override;
  void AppendGlobal(const qs::Record& global) override;
  qs::RangeChoice ReadRanges() override { return {}; }
  void StartProgress(int) override {}
  void Advance() override {}
  void Finish(int) override {}
  void Alert(const std::string&) override {}

 private:
  BaseWindow& window_;
  ItemToken next_ = 1;
  std::map<ItemToken, MyProgramItem*> appended_;
};
