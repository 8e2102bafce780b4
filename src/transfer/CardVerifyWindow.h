#pragma once
// "Verify Flash Card": reads the card as far as an image goes and names the blocks
// that differ from it.
#include "transfer/CardWindow.h"

class CardVerifyWindow : public CardWindow {
  Q_OBJECT
 public:
  explicit CardVerifyWindow(qs::SynthLink* link, QWidget* parent = nullptr);

 protected:
  qs::CardWorker::Job Prepare(const std::string& image) override;
  QString Afterwards(const qs::CardResult& result, const std::string& image) override;
};
