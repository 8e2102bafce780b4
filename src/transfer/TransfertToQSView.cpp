/*
 * Builds the sending controls at frames scaled to the font and turns their clicks into signals.
 * The stored choice follows a click only through the owner, which has to connect selectionChosen
 * to ChangeSelection.
 */
#include "transfer/TransfertToQSView.h"

#include <QPushButton>
#include <QRadioButton>

#include "transfer/TransferLayout.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/core/TransferEngine.h"

namespace L = transfer_layout;

TransfertToQSView::TransfertToQSView(QWidget* parent)
    : QWidget(parent),
      choice_(qs::kChoiceAll),
      all_(new QRadioButton(L::kAllItems.text, this)),
      selected_(new QRadioButton(L::kSelectedItems.text, this)),
      status_(new TransferStatusBar(L::kSendingStatus.text, this)),
      send_(new QPushButton(L::kSend.text, this)),
      cancel_(new QPushButton(L::kSendingCancel.text, this)) {
  const double k = L::Spread(this);
  // With k = 1.2 the view of 200 by 105 becomes 240 by 126.
  setGeometry(0, 0, L::Spread(L::kWidth, k), L::Spread(L::kSendingHeight, k));
  setAutoFillBackground(true);
  L::Place(all_, L::kAllItems, k);
  L::Place(selected_, L::kSelectedItems, k);
  status_->setGeometry(L::kSendingStatus.Rect(k));
  send_->setGeometry(L::kSend.Rect(k));
  cancel_->setGeometry(L::kSendingCancel.Rect(k));
  // Matches the initial choice_; clicked is not emitted by this call.
  all_->setChecked(true);

  connect(all_, &QRadioButton::clicked, this, [this] { emit selectionChosen(true); });
  connect(selected_, &QRadioButton::clicked, this, [this] { emit selectionChosen(false); });
  connect(send_, &QPushButton::clicked, this, &TransfertToQSView::sendPressed);
  connect(cancel_, &QPushButton::clicked, this, &TransfertToQSView::cancelPressed);
}

// Leaves the radio buttons alone: a caller that is not answering a click has to check the matching
// button itself.
void TransfertToQSView::ChangeSelection(bool all) {
  choice_ = all ? qs::kChoiceAll : qs::kChoiceSelected;
}
