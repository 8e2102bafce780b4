/*
 * Joins the sending view to the shared transfer window: the view's buttons start and cancel, and
 * the overrides hand out its status bar, choice and send button. Prepare plans a send, asks the
 * user and keeps the plan; ShowSent later uses that plan to turn a step count into slot names, so
 * it does nothing until a Prepare has succeeded.
 */
#include "transfer/TransfertToQSWindow.h"

#include <QPushButton>

#include "transfer/TransferLayout.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/TransfertToQSView.h"
#include "ui/Alert.h"

namespace L = transfer_layout;

TransfertToQSWindow::TransfertToQSWindow(qs::TransferLibrary* library, qs::SynthLink* link,
                                         QWidget* parent)
    : TransfertQSWindow(qs::kTransferToQS, library, link, parent), view_(new TransfertToQSView(this)) {
  connect(view_, &TransfertToQSView::selectionChosen, view_, &TransfertToQSView::ChangeSelection);
  connect(view_, &TransfertToQSView::sendPressed, this, &TransfertToQSWindow::Start);
  connect(view_, &TransfertToQSView::cancelPressed, this, &TransfertToQSWindow::Cancel);
  Fit(view_, L::kSendingHeight, L::kSendingTitle);
}

TransferStatusBar* TransfertToQSWindow::StatusBar() const { return view_->StatusBar(); }
qs::FourCC TransfertToQSWindow::Choice() const { return view_->TransfertWhat(); }
QPushButton* TransfertToQSWindow::StartButton() const { return view_->SendButton(); }

bool TransfertToQSWindow::Prepare(qs::FourCC choice) {
  qs::SendPlan plan = qs::PlanSending(*Library(), choice);
  std::string question = qs::SendQuestionText(plan, choice);
  if (const std::string unsent = qs::UnsentProgramsText(*Library(), plan); !unsent.empty())
    question += "\n\n" + unsent;
  // A plan without steps is accepted without asking. Any answer other than 0, the Send button,
  // returns here, before plan_ is touched, so the plan of the last run stays.
  if (plan.Steps() > 0 && AskQuestion(QString::fromStdString(question), {"Send", "Cancel"}) != 0)
    return false;
  plan_ = std::move(plan);
  return true;
}

void TransfertToQSWindow::ShowSent(int steps) {
  if (!plan_) return;
  TransferStatusBar* bar = StatusBar();
  // Reset sets the label and the trailing text together, so the present trailing text is passed
  // back in to keep it.
  bar->Reset(QString::fromStdString(qs::SentSlotsShort(*plan_, steps)), bar->TrailingText());
  bar->setToolTip("Sent " + QString::fromStdString(qs::SentSlotsText(*plan_, steps)));
}
