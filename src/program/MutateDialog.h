#pragma once
// Edit › Mutate… of a program editor: how far fields move (an amount in per cent of
// their ranges) and which parts take part. "Mutate" runs it; the window remembers the
// settings for Mutate Again.
#include <QDialog>
#include <vector>

#include "data/edit/Mutation.h"

class QCheckBox;
class QSlider;
class QSpinBox;
class QPushButton;

class MutateDialog : public QDialog {
  Q_OBJECT
 public:
  MutateDialog(const qs::MutateSettings& settings, QWidget* parent);

  qs::MutateSettings Settings() const;
  QSpinBox* Amount() const { return amount_; }
  // The box of a group (qs::MutateGroup), or nullptr.
  QCheckBox* Group(unsigned group) const;
  QPushButton* MutateButton() const { return mutate_; }

 private:
  QSpinBox* amount_ = nullptr;
  QSlider* slider_ = nullptr;
  std::vector<std::pair<unsigned, QCheckBox*>> groups_;
  QPushButton* mutate_ = nullptr;
};
