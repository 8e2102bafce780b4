#pragma once
// A library held in plain vectors, for transfers without a window (tonaric-cli) and
// for tests. Not thread-safe by itself: while a worker runs, only the worker uses it.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "transfer/core/TransferLibrary.h"

namespace qs {

class MemoryLibrary : public TransferLibrary {
 public:
  std::vector<ProgramRecords> programs;
  std::vector<Record> mixes;
  std::vector<Record> globals;
  std::vector<int> selectedPrograms, selectedMixes, selectedGlobals;
  RangeChoice ranges;

  // What the status bar would show.
  int maximum = 0;
  int value = 0;
  std::optional<int> result;
  std::vector<std::string> alerts;
  std::vector<std::string> said;     // status words while it ran
  std::vector<std::string> remarks;  // told with the result
  std::string failure;               // why it failed, when it did
  int delivered = -1;                // a failed send: the steps that left the port
  // Called after every step with (value, maximum); may be empty.
  std::function<void(int, int)> onProgress;

  int ProgramCount() override { return int(programs.size()); }
  int MixCount() override { return int(mixes.size()); }
  int GlobalCount() override { return int(globals.size()); }
  std::vector<int> SelectedPrograms() override { return selectedPrograms; }
  std::vector<int> SelectedMixes() override { return selectedMixes; }
  std::vector<int> SelectedGlobals() override { return selectedGlobals; }
  ProgramRecords ReadProgramItem(int index) override {
    return InRange(index, programs) ? programs[index] : ProgramRecords{};
  }
  std::optional<Record> ReadMix(int index) override {
    return InRange(index, mixes) ? std::optional<Record>(mixes[index]) : std::nullopt;
  }
  std::optional<Record> ReadGlobal(int index) override {
    return InRange(index, globals) ? std::optional<Record>(globals[index]) : std::nullopt;
  }
  ItemToken AppendProgram(const Record& program) override {
    programs.push_back({program, std::nullopt});
    return programs.size() - 1;
  }
  void AddEffect(ItemToken item, const Record& effect) override {
    if (item < programs.size()) programs[item].effect = effect;
  }
  void AppendMix(const Record& mix) override { mixes.push_back(mix); }
  void AppendGlobal(const Record& global) override { globals.push_back(global); }
  RangeChoice ReadRanges() override { return ranges; }
  void StartProgress(int max) override {
    maximum = max;
    value = 0;
    result.reset();
    said.clear();
    remarks.clear();
    failure.clear();
    delivered = -1;
  }
  void Advance() override {
    ++value;
    if (onProgress) onProgress(value, maximum);
  }
  void Finish(int r) override { result = r; }
  void Alert(const std::string& text) override { alerts.push_back(text); }
  void Say(const std::string& text) override { said.push_back(text); }
  void Remark(const std::string& text) override { remarks.push_back(text); }
  void Failed(const std::string& why) override { failure = why; }
  void Delivered(int steps) override { delivered = steps; }
  // The steps that reached the port's far end: those done, unless fewer left.
  int StepsSent() const { return delivered >= 0 ? std::min(delivered, value) : value; }

 private:
  template <class V>
  static bool InRange(int i, const V& v) {
    return i >= 0 && std::size_t(i) < v.size();
  }
};

}  // namespace qs
