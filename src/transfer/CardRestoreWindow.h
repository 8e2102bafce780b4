#pragma once
// "Restore Flash Card": erases the card and writes an image onto it sector by sector,
// after a question that names what is replaced; optionally reads every block back.
// A restore that was interrupted can go on from the first sector not confirmed.
#include "transfer/CardWindow.h"

class QCheckBox;

class CardRestoreWindow : public CardWindow {
  Q_OBJECT
 public:
  explicit CardRestoreWindow(qs::SynthLink* link, QWidget* parent = nullptr);

  QCheckBox* VerifyBox() const { return verify_; }
  QCheckBox* ResumeBox() const { return resume_; }

 protected:
  qs::CardWorker::Job Prepare(const std::string& image) override;
  QString Afterwards(const qs::CardResult& result, const std::string& image) override;
  void ImageChanged(const std::string& image) override;

 private:
  QCheckBox* verify_;
  QCheckBox* resume_;
};
