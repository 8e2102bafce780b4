#pragma once
// A row of the mix list: one mix record.
#include "library/LibraryItem.h"

namespace qs {
class SynthLink;
}

class MyMixItem : public LibraryItem {
 public:
  // Named after the given mix, else a zeroed mix named "New Mix".
  explicit MyMixItem(std::optional<RecordBytes> mix = std::nullopt);
  ~MyMixItem() override;

  // Shows the whole name; the record keeps its first ten characters.
  void SetText(const QString& name);
  std::uint8_t* GetMix() { return mix_.data(); }
  const std::uint8_t* GetMix() const { return mix_.data(); }
  // Sends the mix to the QS mix edit buffer (number 100) through link (nullptr: -1).
  int SendMixNow(qs::SynthLink* link);

  std::uint8_t* RecordOf(qs::RecordKind kind) override;
  void Restore(const State& state) override;

 private:
  RecordBytes mix_;
};
