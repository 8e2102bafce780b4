#pragma once
// What a get from the QS received, for the catalogue: a transfer library that hands
// every call to the library it wraps and keeps a copy of each record appended, in the
// order and pairing the transfer made, as bank messages. When the transfer finishes
// with anything received (whole, cancelled or failed part-way: what came is what the
// QS held), the messages go to the function given. Standard library only.
#include <functional>
#include <unordered_map>
#include <vector>

#include "library/core/BankFile.h"
#include "transfer/core/TransferLibrary.h"

namespace qs::catalogue {

class ReceivedBank : public TransferLibrary {
 public:
  using Received = std::function<void(std::vector<BankMessage> messages)>;
  ReceivedBank(TransferLibrary& library, Received received)
      : library_(library), received_(std::move(received)) {}

  int ProgramCount() override { return library_.ProgramCount(); }
  int MixCount() override { return library_.MixCount(); }
  int GlobalCount() override { return library_.GlobalCount(); }
  std::vector<int> SelectedPrograms() override { return library_.SelectedPrograms(); }
  std::vector<int> SelectedMixes() override { return library_.SelectedMixes(); }
  std::vector<int> SelectedGlobals() override { return library_.SelectedGlobals(); }
  ProgramRecords ReadProgramItem(int index) override { return library_.ReadProgramItem(index); }
  std::optional<Record> ReadMix(int index) override { return library_.ReadMix(index); }
  std::optional<Record> ReadGlobal(int index) override { return library_.ReadGlobal(index); }
  ItemToken AppendProgram(const Record& program) override;
  void AddEffect(ItemToken item, const Record& effect) override;
  void AppendMix(const Record& mix) override;
  void AppendGlobal(const Record& global) override;
  RangeChoice ReadRanges() override { return library_.ReadRanges(); }
  void StartProgress(int maximum) override;
  void Advance() override { library_.Advance(); }
  void Finish(int result) override;
  void Alert(const std::string& text) override { library_.Alert(text); }
  void Say(const std::string& text) override { library_.Say(text); }
  void Remark(const std::string& text) override { library_.Remark(text); }
  void Failed(const std::string& why) override { library_.Failed(why); }
  void Delivered(int steps) override { library_.Delivered(steps); }

 private:
  TransferLibrary& library_;
  Received received_;
  std::vector<BankMessage> messages_;
  std::unordered_map<ItemToken, std::uint8_t> numbers_;  // a program's number, by its item
  int programs_ = 0, mixes_ = 0;
};

}  // namespace qs::catalogue
