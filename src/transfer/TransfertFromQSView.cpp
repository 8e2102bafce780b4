/*
 * Builds the getting controls from the rows of transfer_layout, all scaled by one factor taken
 * from the font. A click on a choice button only emits selectionChosen; the stored choice and the
 * range fields change when EnableMenu is called with that value, so the owner has to connect the
 * two. Get and Cancel are passed on as signals too, and the view starts nothing itself.
 */
#include "transfer/TransfertFromQSView.h"

#include <algorithm>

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
// A label and its text field side by side, split at the divider (moved right when
// the label needs more room).
void PlaceTextControl(const L::Row& row, QLabel* label, QLineEdit* edit, double k) {
  QRect r = row.Rect(k);
  // With k = 1 the divider stands at 50; a label 60 wide moves it to 62, which leaves the field
  // 118 of the row's 180.
  const int divider = std::max(L::Spread(L::kTextDivider, k), label->sizeHint().width() + 2);
  label->setGeometry(r.left(), r.top(), divider, r.height());
  edit->setGeometry(r.left() + divider, r.top(), r.width() - divider, r.height());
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
  const double k = L::Spread(this);
  setGeometry(0, 0, L::Spread(L::kWidth, k), L::Spread(L::kGettingHeight, k));
  setAutoFillBackground(true);
  L::Place(all_, L::kAllUserBank, k);
  L::Place(select_, L::kSelect, k);
  PlaceTextControl(L::kProgramRange, programLabel_, programText_, k);
  PlaceTextControl(L::kMixRange, mixLabel_, mixText_, k);
  L::Place(global_, L::kGlobal, k);
  status_->setGeometry(L::kGettingStatus.Rect(k));
  // Unlike the controls set by Place, the two buttons keep the width of their frame whatever their
  // text asks for.
  get_->setGeometry(L::kGet.Rect(k));
  cancel_->setGeometry(L::kGettingCancel.Rect(k));
  // Checking a button in code does not emit clicked, so no selectionChosen goes out here; the
  // fields stay enabled until the owner calls EnableMenu(false).
  all_->setChecked(true);

  connect(all_, &QRadioButton::clicked, this, [this] { emit selectionChosen(false); });
  connect(select_, &QRadioButton::clicked, this, [this] { emit selectionChosen(true); });
  connect(get_, &QPushButton::clicked, this, &TransfertFromQSView::getPressed);
  connect(cancel_, &QPushButton::clicked, this, &TransfertFromQSView::cancelPressed);
}

void TransfertFromQSView::EnableMenu(bool select) {
  choice_ = select ? qs::kChoiceSelected : qs::kChoiceAll;
  // The casts give the list a single element type, which the loop needs to deduce it from labels,
  // fields and a check box.
  for (QWidget* w : {static_cast<QWidget*>(programLabel_), static_cast<QWidget*>(programText_),
                     static_cast<QWidget*>(mixLabel_), static_cast<QWidget*>(mixText_),
                     static_cast<QWidget*>(global_)})
    w->setEnabled(select);
}
