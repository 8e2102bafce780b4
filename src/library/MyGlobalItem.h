#pragma once
// A row of the global list: one global data set and the editor open on it. Numbered
// once at creation, never renumbered.
#include <QPointer>
#include <atomic>

#include "library/LibraryItem.h"

class GlobalWindow;

class MyGlobalItem : public LibraryItem {
 public:
  static inline std::atomic<int> CurrentEditGlobal{0};
  static constexpr int kMaxEditGlobal = 6;

  // Shows "Global <number>"; a missing set is made as zero bytes.
  MyGlobalItem(std::optional<RecordBytes> global, int number);
  ~MyGlobalItem() override;

  void Edit();
  std::uint8_t* GetGlobal() { return global_.data(); }
  const std::uint8_t* GetGlobal() const { return global_.data(); }
  // Close protocol: the global window calls it from its closeEvent (not its destructor).
  void CloseEdit();
  GlobalWindow* GetWindow() const;

  std::uint8_t* RecordOf(qs::RecordKind kind) override;
  void Restore(const State& state) override;
  void CloseEditors() override;
  void RecordsReplaced() override;

 private:
  RecordBytes global_;
  QPointer<GlobalWindow> window_;
};
