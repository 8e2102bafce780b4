/*
 * Lays out two labels above a progress bar that is moved by increments. SetMaxValue sets the scale
 * and starts from 0, Update adds to the value, and Reset goes back to 0 but keeps the scale.
 */
#include "transfer/TransferStatusBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TransferStatusBar::TransferStatusBar(const QString& label, QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(label, this)),
      trailing_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(label_);
  top->addStretch();
  trailing_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  top->addWidget(trailing_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(top);
  bar_->setTextVisible(false);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  layout->addWidget(bar_);
  // Takes the spare height, so that the labels and the bar stay together at the top.
  layout->addStretch();
}

void TransferStatusBar::Reset(const QString& label, const QString& trailing) {
  label_->setText(label);
  trailing_->setText(trailing);
  bar_->setValue(0);
}

void TransferStatusBar::SetLabel(const QString& label) { label_->setText(label); }

void TransferStatusBar::SetMaxValue(int maximum) {
  // An empty transfer shows an empty bar rather than Qt's busy indicator.
  bar_->setRange(0, maximum > 0 ? maximum : 1);
  bar_->setValue(0);
  // Kept as given: after SetMaxValue(0) the bar runs from 0 to 1 while MaxValue() returns 0.
  max_ = maximum;
}

// QProgressBar ignores a value outside its range: at 95 of 100, Update(10) leaves the bar at 95.
void TransferStatusBar::Update(int delta) { bar_->setValue(bar_->value() + delta); }

int TransferStatusBar::CurrentValue() const { return bar_->value(); }
int TransferStatusBar::MaxValue() const { return max_; }
QString TransferStatusBar::Label() const { return label_->text(); }
QString TransferStatusBar::TrailingText() const { return trailing_->text(); }
