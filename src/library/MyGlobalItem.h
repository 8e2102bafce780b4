#pragma once
// A row of the global list: one global data set. Numbered once at creation, never
// renumbered.
#include "library/LibraryItem.h"

class MyGlobalItem : public LibraryItem {
 public:
  // Shows "Global <number>"; a missing set is made as zero bytes.
  MyGlobalItem(std::optional<RecordBytes> global, int number);
  ~MyGlobalItem() override;

  std::uint8_t* GetGlobal() { return global_.data(); }
  const std::uint8_t* GetGlobal() const { return global_.data(); }

  std::uint8_t* RecordOf(qs::RecordKind kind) override;
  void Restore(const State& state) override;

 private:
  RecordBytes global_;
};
