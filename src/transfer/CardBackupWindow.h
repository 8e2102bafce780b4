#pragma once
// "Back Up Flash Card": reads the card, as many sectors as the size chosen, into an
// image file; an unfinished backup of that image can be resumed.
#include "transfer/CardWindow.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class CardBackupWindow : public CardWindow {
  Q_OBJECT
 public:
  explicit CardBackupWindow(qs::SynthLink* link, QWidget* parent = nullptr);

  QComboBox* SizeChoice() const { return size_; }
  QSpinBox* SectorsField() const { return sectors_; }
  QCheckBox* ResumeBox() const { return resume_; }
  int Sectors() const;

 protected:
  qs::CardWorker::Job Prepare(const std::string& image) override;
  QString Afterwards(const qs::CardResult& result, const std::string& image) override;
  void ImageChanged(const std::string& image) override;

 private:
  // Shows a size in the choice (the sectors field too).
  void ShowSize(int sectors);

  QComboBox* size_;
  QSpinBox* sectors_;
  QCheckBox* resume_;
  int resumeSectors_ = 0;  // the size of the unfinished backup found
};
