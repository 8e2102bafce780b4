#include "transfer/TransfertFromQSWindow.h"

#include <QPushButton>

#include "transfer/TransferLayout.h"
#include "transfer/TransfertFromQSView.h"

namespace L = transfer_layout;

TransfertFromQSWindow::TransfertFromQSWindow(qs::TransferLibrary* library, qs::SynthLink* link,
                                             QWidget* parent)
    : TransfertQSWindow(qs::kTransferFromQS, library, link, parent), view_(new TransfertFromQSView(this)) {
  view_->EnableMenu(false);
  connect(view_, &TransfertFromQSView::selectionChosen, view_, &TransfertFromQSView::EnableMenu);
  connect(view_, &TransfertFromQSView::getPressed, this, &TransfertFromQSWindow::Start);
  connect(view_, &TransfertFromQSView::cancelPressed, this, &TransfertFromQSWindow::Cancel);
  Fit(view_, L::kGettingHeight, L::kGettingTitle);
}

TransferStatusBar* TransfertFromQSWindow::StatusBar() const { return view_->StatusBar(); }
qs::FourCC TransfertFromQSWindow::Choice() const { return view_->TransfertWhat(); }
QPushButton* TransfertFromQSWindow::StartButton() const { return view_->GetButton(); }
