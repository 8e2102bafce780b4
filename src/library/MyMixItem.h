#pragma once
// A row of the mix list: one mix record and the editor open on it.
#include <QPointer>
#include <atomic>

#include "library/LibraryItem.h"

class MixWindow;

class MyMixItem : public LibraryItem {
 public:
  static inline std::atomic<int> CurrentEditMix{0};
  static constexpr int kMaxEditMix = 6;

  // Named after the given mix, else a zeroed mix named "New Mix".
  explicit MyMixItem(std::optional<RecordBytes> mix = std::nullopt);
  ~MyMixItem() override;

  // Shows the whole name; the record keeps its first ten characters. Retitles the
  // open editor.
  void SetText(const QString& name);
  void Edit();
  std::uint8_t* GetMix() { return mix_.data(); }
  const std::uint8_t* GetMix() const { return mix_.data(); }
  // Sends the mix to the QS mix edit buffer (number 100) through ItemLink().
  int SendMixNow();
  // Close protocol: the mix window calls it from its closeEvent (not its destructor).
  void CloseEdit();
  MixWindow* GetWindow() const;

  std::uint8_t* RecordOf(qs::RecordKind kind) override;
  void Restore(const State& state) override;
  void CloseEditors() override;
  void RecordsReplaced() override;

 private:
  RecordBytes mix_;
  QPointer<MixWindow> window_;
};
