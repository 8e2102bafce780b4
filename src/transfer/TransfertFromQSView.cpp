#include "transfer/TransfertFromQSView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "transfer/TransferLayout.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/core/TransferEngine.h"

namespace L = transfer_layout;

namespace {
// A label and its text field side by side, split at the divider.
void PlaceTextControl(const L::Row& row, QLabel* label, QLineEdit* edit) {
  QRect r = row.Rect();
  label->setGeometry(r.left(), r.top(), L::kTextDivider, r.height());
  edit->setGeometry(r.left() + L::kTextDivider, r.top(), r.width() - L::kTextDivider, r.height());
}
}  // namespace

TransfertFromQSView::TransfertFromQSView(QWidget* parent)
    : QWidget(parent),
      choice_(qs::kChoiceAll),
      all_(new QRadioButton(L::kAllUserBank.text, this)),
      select_(new QRadioButton(L::kSelect.text, this)),
      programLabel_(new QLabel(L::kProgramRange.text, this)),
      programText_(new QLineEdit(L::kProgramRangeInitial, this)),
      mixLabel_(new QLabel(L::kMixRange.text, this)),
      mixText_(new QLineEdit(L::kMixRangeInitial, this)),
      global_(new QCheckBox(L::kGlobal.text, this)),
      status_(new TransferStatusBar(L::kGettingStatus.text, this)),
      get_(new QPushButton(L::kGet.text, this)),
      cancel_(new QPushButton(L::kGettingCancel.text, this)) {
  setGeometry(0, 0, L::kWidth, L::kGettingHeight);
  setAutoFillBackground(true);
  all_->setGeometry(L::kAllUserBank.Rect());
  select_->setGeometry(L::kSelect.Rect());
  PlaceTextControl(L::kProgramRange, programLabel_, programText_);
  PlaceTextControl(L::kMixRange, mixLabel_, mixText_);
  global_->setGeometry(L::kGlobal.Rect());
  status_->setGeometry(L::kGettingStatus.Rect());
  get_->setGeometry(L::kGet.Rect());
  cancel_->setGeometry(L::kGettingCancel.Rect());
  all_->setChecked(true);

  connect(all_, &QRadioButton::clicked, this, [this] { emit selectionChosen(false); });
  connect(select_, &QRadioButton::clicked, this, [this] { emit selectionChosen(true); });
  connect(get_, &QPushButton::clicked, this, &TransfertFromQSView::getPressed);
  connect(cancel_, &QPushButton::clicked, this, &TransfertFromQSView::cancelPressed);
}

void TransfertFromQSView::EnableMenu(bool select) {
  choice_ = select ? qs::kChoiceSelected : qs::kChoiceAll;
  for (QWidget* w : {static_cast<QWidget*>(programLabel_), static_cast<QWidget*>(programText_),
                     static_cast<QWidget*>(mixLabel_), static_cast<QWidget*>(mixText_),
                     static_cast<QWidget*>(global_)})
    w->setEnabled(select);
}
