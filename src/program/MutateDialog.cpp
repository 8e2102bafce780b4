/*
 * Asks for the two things a mutation needs, an amount and a bit mask of groups, and hands them
 * back as one qs::MutateSettings. The constructor fills the controls from the settings it is
 * given, and Settings reads the controls afresh, so the caller's own settings stay as they were
 * until it asks.
 */
#include "program/MutateDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

MutateDialog::MutateDialog(const qs::MutateSettings& settings, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Mutate");
  auto* layout = new QVBoxLayout(this);
  auto* amountRow = new QHBoxLayout;
  amount_ = new QSpinBox(this);
  amount_->setObjectName("MutateAmount");
  amount_->setRange(1, 100);
  amount_->setSuffix(" %");
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(1, 100);
  // Slider and spin box set each other. A setValue with the value already held emits nothing, so
  // the exchange ends by itself. Both are connected before the first setValue below, so the slider
  // starts at the same amount.
  connect(slider_, &QSlider::valueChanged, amount_, &QSpinBox::setValue);
  connect(amount_, &QSpinBox::valueChanged, slider_, &QSlider::setValue);
  amount_->setValue(settings.amount);
  auto* form = new QFormLayout;
  amountRow->addWidget(slider_, 1);
  amountRow->addWidget(amount_);
  form->addRow("&Amount:", amountRow);
  layout->addLayout(form);

  // The four sounds in a row, then the parts of a sound, then the effect.
  auto* parts = new QGroupBox("Taking part", this);
  auto* grid = new QGridLayout(parts);
  int i = 0;
  for (const qs::MutateGroupName& g : qs::kMutateGroups) {
    auto* box = new QCheckBox(QString(g.label), parts);
    box->setChecked((settings.groups & g.group) != 0);
    // Box 5 lands in row 1, column 1, and box 8 in row 2, column 0.
    const int row = i < 4 ? 0 : 1 + (i - 4) / 4, column = i < 4 ? i : (i - 4) % 4;
    grid->addWidget(box, row, column);
    groups_.emplace_back(g.group, box);
    ++i;
  }
  layout->addWidget(parts);

  auto* buttons = new QDialogButtonBox(this);
  mutate_ = buttons->addButton("&Mutate", QDialogButtonBox::AcceptRole);
  mutate_->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

qs::MutateSettings MutateDialog::Settings() const {
  qs::MutateSettings s;
  s.amount = amount_->value();
  // Starts from no group, so a dialog with every box unticked yields 0.
  s.groups = 0;
  for (const auto& [group, box] : groups_)
    if (box->isChecked()) s.groups |= group;
  return s;
}

QCheckBox* MutateDialog::Group(unsigned group) const {
  for (const auto& [g, box] : groups_)
    if (g == group) return box;
  return nullptr;
}
