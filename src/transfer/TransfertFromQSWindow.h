#pragma once
// "Transfer From QS Synth": gets the instrument's banks, all of them or the ranges
// chosen, into the library as new items.
#include "transfer/TransfertQSWindow.h"

class TransfertFromQSWindow : public TransfertQSWindow {
  Q_OBJECT
 public:
  TransfertFromQSWindow(qs::TransferLibrary* library, qs::SynthLink* link, QWidget* parent = nullptr);

  TransfertFromQSView* GettingView() const override { return view_; }
  TransferStatusBar* StatusBar() const override;

 protected:
  qs::FourCC Choice() const override;
  // A range that names nothing, or slots the bank does not have, is refused before
  // anything is asked, as on the command line; the last result goes.
  bool Prepare(qs::FourCC choice) override;
  QPushButton* StartButton() const override;

 private:
  TransfertFromQSView* view_;
};
