#pragma once
// "Transfer To QS Synth": sends the whole library or the selected items. A send
// replaces the instrument's user memory, so it first says which slots and what has no
// room there; once ended, the status bar names the slots written.
#include <optional>

#include "transfer/TransfertQSWindow.h"

class TransfertToQSWindow : public TransfertQSWindow {
  Q_OBJECT
 public:
  TransfertToQSWindow(qs::TransferLibrary* library, qs::SynthLink* link, QWidget* parent = nullptr);

  TransfertToQSView* SendingView() const override { return view_; }
  TransferStatusBar* StatusBar() const override;
  // The status bar's label names the slots the steps wrote; its tool tip says it in words.
  void ShowSent(int steps) override;

 protected:
  qs::FourCC Choice() const override;
  bool Prepare(qs::FourCC choice) override;
  QPushButton* StartButton() const override;

 private:
  TransfertToQSView* view_;
  std::optional<qs::SendPlan> plan_;  // of the send running or last run
};
